#!/usr/bin/env bash
# The default probability of each record by the series (200 steps and
# --steps auto) beside first-passage-monte-carlo, as docs/model.md's table:
#   tools/first_passage_monte_carlo/compare-with-series.sh [BUILD_DIR] < RECORDS
# RECORDS: one record a line, "rho sigma eta beta alpha r T X". PATHS (default
# 2000000), STEPS_PER_YEAR (50) and THREADS (8) set the simulation.
set -euo pipefail
bin=${1:-build}/bin
printf '| rho | sigma | eta | beta | alpha | r | T | X | 200 steps | auto | estimate | Monte Carlo | standard error | (auto - MC) / se |\n'
printf '|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n'
while read -r rho sigma eta beta alpha r T X; do
  record=(--rho "$rho" --sigma "$sigma" --eta "$eta" --beta "$beta" --alpha "$alpha" --r "$r" --X "$X")
  coarse=$("$bin/brevant-cli" "${record[@]}" --term-structure "$T" | tail -1 | cut -d, -f2)
  auto=$("$bin/brevant-cli" "${record[@]}" --steps auto --term-structure "$T" | tail -1)
  simulated=$("$bin/first-passage-monte-carlo" "${record[@]}" --T "$T" --paths "${PATHS:-2000000}" \
    --steps-per-year "${STEPS_PER_YEAR:-50}" --threads "${THREADS:-8}")
  mc=$(awk -F'\t' '$1 == "default_probability" {print $2}' <<<"$simulated")
  se=$(awk -F'\t' '$1 == "standard_error" {print $2}' <<<"$simulated")
  awk -v rho="$rho" -v sigma="$sigma" -v eta="$eta" -v beta="$beta" -v alpha="$alpha" -v r="$r" \
      -v T="$T" -v X="$X" -v coarse="$coarse" -v auto="$auto" -v mc="$mc" -v se="$se" 'BEGIN {
    split(auto, field, ",")
    printf "| %s | %s | %s | %s | %s | %s | %s | %s | %.6f | %.6f | %.1e | %.6f | %.6f | %+.1f |\n",
      rho, sigma, eta, beta, alpha, r, T, X, coarse, field[2], field[6], mc, se, (field[2] - mc) / se
  }'
done
