"""steps="auto": the series' limit with its error estimate, against brevant-cli
--steps auto and the closed form of first passage at a constant rate."""

import math

import numpy as np
import pytest

import brevant
from conftest import CONSTANT_RATE, VALUES_WRITTEN, first_passage, record_options, run_program

# The limit's share that is the distribution function's polynomial, not the steps.
DISTRIBUTION_FUNCTION_SHARE = 2e-6


def test_term_structure_gives_each_estimate_and_meets_the_closed_form():
    T = np.array([0.5, 2.0, 10.0, 30.0])
    curve = brevant.term_structure(T, steps="auto", sigma=0.05, X=1.05, **CONSTANT_RATE)
    assert isinstance(curve, brevant.ConvergedTermStructure)
    assert curve.default_probability_error.shape == T.shape
    for t, Q, error in zip(T, curve.default_probability, curve.default_probability_error):
        exact = first_passage(0.05, 1.05, t)
        assert error <= 1e-5
        assert abs(Q - exact) <= 1e-5
        assert abs(Q - exact) <= 3.0 * error + DISTRIBUTION_FUNCTION_SHARE
    plain = brevant.term_structure(T, sigma=0.05, X=1.05, **CONSTANT_RATE)
    assert isinstance(plain, brevant.TermStructure)
    assert len(plain) == 5


def test_term_structure_has_the_command_lines_bits(brevant_cli):
    fields = {"sigma": 0.3, "X": 1.3, "rho": 0.5}
    output = run_program(brevant_cli, *record_options(fields), "--steps", "auto", "--tolerance",
                         "1e-6", "--term-structure", "1,7.5").stdout.decode()
    rows = [[float(v) for v in line.split(",")] for line in output.splitlines()[1:]]
    curve = brevant.term_structure([1.0, 7.5], steps="auto", tolerance=1e-6, **fields)
    for row, columns in zip(rows, zip(*curve)):
        assert [float(v) for v in columns] == row


def test_value_has_the_command_lines_bits(brevant_cli):
    fields = {"T": 10.0, "paymentsPerYear": 2.0, "sigma": 0.25}
    output = run_program(brevant_cli, *record_options(fields), "--steps", "auto",
                         allowed=VALUES_WRITTEN).stdout.decode()
    expected = {name: float(text) for name, text in
                (line.split("\t") for line in output.splitlines())}
    valuation = brevant.value(steps="auto", **fields)
    assert (valuation.P, valuation.d, valuation.m) == (expected["P"], expected["d"], expected["m"])
    assert valuation.P != brevant.value(**fields).P


def test_a_q_that_does_not_settle_raises(brevant_cli):
    hard = dict(CONSTANT_RATE, sigma=0.4, X=1.05)
    with pytest.raises(brevant.SeriesUnsettled, match="does not settle within 1e-05 in 4000 steps"):
        brevant.term_structure([1.0, 30.0], steps="auto", **hard)
    with pytest.raises(brevant.SeriesUnsettled) as raised:
        brevant.value(steps="auto", T=30.0, paymentsPerYear=1.0, **hard)
    completed = run_program(brevant_cli, *record_options(dict(hard, T=30.0, paymentsPerYear=1.0)),
                            "--steps", "auto", allowed=(1,))
    assert completed.stderr.decode() == f"brevant-cli: {raised.value}\n"


def test_tolerance_is_in_range_and_goes_with_auto():
    for tolerance in (1e-9, 0.02, 0.0, -1e-5, math.nan):
        with pytest.raises(ValueError, match="tolerance must be a number from 1e-08 to 0.01"):
            brevant.default_probability(1.0, steps="auto", tolerance=tolerance)
    with pytest.raises(ValueError, match='tolerance goes with steps="auto"'):
        brevant.default_probability(1.0, tolerance=1e-6)
    loose = brevant.default_probability(5.0, steps="auto", tolerance=1e-2)
    tight = brevant.default_probability(5.0, steps="auto", tolerance=1e-8)
    assert abs(loose - tight) <= 1e-2
    # Until they take the ladder, batch files refuse it.
    with pytest.raises(ValueError, match='steps="auto" is taken by'):
        brevant.report("data.txt", steps="auto")


def test_risk_and_sensitivities_have_the_command_lines_bits(brevant_cli):
    fields = {"T": 3.0, "paymentsPerYear": 4.0}
    for mode, call in (("--risk", brevant.risk), ("--sensitivities", brevant.sensitivities)):
        output = run_program(brevant_cli, *record_options(fields), "--steps", "auto",
                             mode).stdout.decode()
        found = call(steps="auto", **fields)
        plain = call(**fields)
        if mode == "--risk":
            values = [float(v) for v in output.splitlines()[1].split(",")]
            assert list(found) == values
            assert list(found) != list(plain)
        else:
            rows = [line.split(",") for line in output.splitlines()[1:]]
            assert [[row[0]] + [float(v) for v in row[1:]] for row in rows] == \
                [[name] + list(values) for name, values in found.items()]
    hard = dict(CONSTANT_RATE, sigma=0.4, X=1.05, T=30.0, paymentsPerYear=1.0)
    with pytest.raises(brevant.SeriesUnsettled):
        brevant.risk(steps="auto", **hard)
    with pytest.raises(brevant.SeriesUnsettled):
        brevant.sensitivities(steps="auto", **hard)


def test_portfolio_rows_are_their_records_at_auto():
    frame = brevant.portfolio({"id": ["a", "b"], "T": [1.0, 30.0], "X": [1.4, 1.05],
                               "paymentsPerYear": [52.0, 1.0]},
                              record=brevant.Record(sigma=0.4), steps="auto")
    alone = brevant.value(steps="auto", sigma=0.4, T=1.0, X=1.4)
    assert frame["P"][0] == alone.P
    assert "does not settle within 1e-05 in 4000 steps" in frame["error"][1]
    risk = brevant.portfolio({"T": [1.0]}, steps="auto", risk=True)
    assert risk["short_rate_dv01"][0] == brevant.risk(steps="auto", T=1.0).short_rate_dv01


def test_implied_has_the_command_lines_bits(brevant_cli):
    output = run_program(brevant_cli, "--T", "5.0", "--steps", "auto", "--implied", "X",
                         "--from", "spread_bp=300").stdout.decode()
    expected = float(output.splitlines()[0].split("\t")[1])
    assert brevant.implied("X", "spread_bp", 300.0, T=5.0, steps="auto") == expected
    assert brevant.implied("X", "spread_bp", 300.0, T=5.0) != expected
    hard = dict(CONSTANT_RATE, sigma=0.4, T=30.0)
    with pytest.raises(brevant.SeriesUnsettled):
        brevant.implied("X", "default_probability", 0.99, steps="auto", **hard)


def test_calibrate_fits_the_series_limit():
    T = np.array([1.0, 3.0, 5.0, 10.0])
    quotes = brevant.term_structure(T, steps="auto", X=1.6).spread_bp
    fitted = brevant.calibrate(T, quotes, fit=("X",), steps="auto")
    assert abs(fitted.record.X - 1.6) < 1e-6
    assert abs(brevant.calibrate(T, quotes, fit=("X",)).record.X - 1.6) > 1e-4


def test_an_implied_portfolio_takes_auto(brevant_cli):
    frame = brevant.portfolio({"T": [5.0], "spread_bp": [300.0]}, "X", "spread_bp",
                              steps="auto")
    assert frame["X"][0] == brevant.implied("X", "spread_bp", 300.0, T=5.0, steps="auto")
