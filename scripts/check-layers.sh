#!/usr/bin/env bash
# Fails when a layer includes what docs/architecture.md forbids it: the
# engines and the command layers stay free of Qt and of the windows, the
# pricer's concerns include only those below them, the pure parts make no
# system calls, and ondrelle-cli's sources never reach the pricer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
status=0

forbid() {
    local pattern=$1
    shift
    local found
    found=$(grep -rnE "$pattern" "$@" --include='*.hpp' --include='*.cpp' || true)
    if [[ -n "$found" ]]; then
        echo "check-layers: forbidden here: $pattern" >&2
        echo "$found" >&2
        status=1
    fi
}

pricer_engine=(pricer/model pricer/bond pricer/batch pricer/checks)
# What the market quotes, on the engine: pure as the engine is.
market=(pricer/quantities pricer/portfolio pricer/calibration pricer/sensitivities pricer/dates)
qt_free=(analytics number_text files "${pricer_engine[@]}" "${market[@]}" pricer/commands
         discount_sum/engine discount_sum/commands cli python)
forbid '#include <Q|#include "(toolkit|shell|pricer/ui|discount_sum/ui)/' "${qt_free[@]}"
forbid '(\.|->)showRecord\(|report box' analytics number_text files "${pricer_engine[@]}" "${market[@]}" discount_sum/engine
forbid '#include "(pricer/commands|discount_sum/commands|cli)/' \
    analytics number_text files "${pricer_engine[@]}" "${market[@]}" discount_sum/engine
# The pricer's folders, lowest first: each includes only those before it.
pricer_order=(model bond batch checks dates quantities sensitivities portfolio calibration commands charts ui)
for ((low = 0; low < ${#pricer_order[@]}; ++low)); do
    above=("${pricer_order[@]:low+1}")
    if ((${#above[@]} > 0)); then
        forbid "#include \"pricer/($(IFS='|'; echo "${above[*]}"))/" "pricer/${pricer_order[low]}"
    fi
done
forbid '#include "files/' pricer/model pricer/bond pricer/checks
# Reading files, threads' cores and the like belong to files/ and cli/.
forbid '#include <(unistd|fcntl|poll|pthread|sched|dirent|signal)\.h>|#include <sys/' \
    analytics number_text "${pricer_engine[@]}" discount_sum/engine
forbid '#include "pricer/' discount_sum cli/ondrelle_cli.cpp
forbid '#include "(pricer|discount_sum)/' analytics number_text files
# The chart windows' common parts know neither program; no engine knows them.
forbid '#include "(pricer|discount_sum|shell)/' charts
forbid '#include "(charts|pricer/charts|discount_sum/charts)/' "${qt_free[@]}"
exit "$status"
