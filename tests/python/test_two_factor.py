"""method="two-factor": every call's bits against brevant-cli --method
two-factor for the same record, the closed form of first passage at a
constant rate, the refusals in the command line's words, and the same bits
on one core as on all."""

import copy
import csv
import inspect
import io
import math
import os
import pickle
import re
import subprocess
import sys

import numpy as np
import pytest

import brevant
from conftest import CONSTANT_RATE, VALUES_WRITTEN, first_passage, record_options, run_program

TWO_FACTOR = ["--method", "two-factor"]
# Off the initial record, so that rho and eta enter the solve.
FIELDS = {"rho": -0.5, "eta": 0.05, "sigma": 0.25, "X": 1.5}
BOND = dict(FIELDS, T=3.0, paymentsPerYear=2.0)
# X not above 1: no survival equation.
NO_EQUATION = "the two-factor method needs sigma > 0, beta > 0, eta >= 0, |rho| <= 1 and X > 1"


def cli_csv(brevant_cli, *arguments, allowed=(0,)):
    out = run_program(brevant_cli, *arguments, allowed=allowed).stdout.decode()
    rows = list(csv.reader(io.StringIO(out)))
    return rows[0], rows[1:]


def cli_lines(brevant_cli, *arguments):
    out = run_program(brevant_cli, *arguments, allowed=VALUES_WRITTEN).stdout.decode()
    return {name: text for name, text in (line.split("\t") for line in out.splitlines())}


def assert_frame_is_the_command_lines(frame, header, rows):
    assert list(frame.columns) == header
    assert len(frame) == len(rows)
    for (_, found), row in zip(frame.iterrows(), rows):
        for name, cell in zip(header, row):
            if name in ("id", "parameter", "error"):
                assert str(found[name]) == cell, name
            elif cell == "":
                assert math.isnan(found[name]), name
            else:
                assert found[name] == float(cell), (name, cell)


def test_the_claims_are_the_command_lines_term_structure(brevant_cli):
    maturities = [0.5, 2.0, 7.5]
    header, rows = cli_csv(brevant_cli, *record_options(FIELDS), *TWO_FACTOR, "--tolerance",
                           "1e-6", "--term-structure", "0.5,2,7.5")
    assert header[-1] == "default_probability_error"
    curve = brevant.term_structure(maturities, method="two-factor", tolerance=1e-6, **FIELDS)
    assert isinstance(curve, brevant.ConvergedTermStructure)
    assert [list(map(float, column)) for column in curve] == \
        [[float(row[k]) for row in rows] for k in range(len(header))]
    # One record's claims are one solve of all their maturities.
    Q = brevant.default_probability(maturities, method="two-factor", tolerance=1e-6, **FIELDS)
    prices = brevant.risky_zero_price(maturities, method="two-factor", tolerance=1e-6, **FIELDS)
    assert Q.tolist() == curve.default_probability.tolist()
    assert prices.tolist() == curve.risky_zero_price.tolist()
    assert Q.tolist() != brevant.default_probability(maturities, **FIELDS).tolist()


def test_at_a_constant_rate_q_meets_the_closed_form():
    T = np.array([0.5, 2.0, 10.0])
    curve = brevant.term_structure(T, method="two-factor", sigma=0.2, X=1.4, rho=-0.25,
                                   **CONSTANT_RATE)
    for t, Q, error in zip(T, curve.default_probability, curve.default_probability_error):
        assert abs(Q - first_passage(0.2, 1.4, t)) <= 1e-5
        assert error <= 1e-5


def test_records_broadcast_over_a_field_are_each_records_own_solve(brevant_cli):
    X = np.array([[1.3], [1.6]])
    T = np.array([1.0, 5.0])
    curve = brevant.term_structure(T, method="two-factor", X=X)
    assert curve.default_probability.shape == (2, 2)
    for row, x in enumerate(X[:, 0]):
        _, rows = cli_csv(brevant_cli, "--X", repr(float(x)), *TWO_FACTOR, "--term-structure",
                          "1,5")
        assert curve.default_probability[row].tolist() == [float(r[1]) for r in rows]
        assert curve.default_probability_error[row].tolist() == [float(r[5]) for r in rows]


def test_value_risk_and_sensitivities_are_the_command_lines(brevant_cli):
    expected = cli_lines(brevant_cli, *record_options(BOND), *TWO_FACTOR)
    valuation = brevant.value(method="two-factor", **BOND)
    assert list(valuation) == [float(expected[name]) for name in ("P", "d", "m")]
    assert valuation.P != brevant.value(**BOND).P
    _, rows = cli_csv(brevant_cli, *record_options(BOND), *TWO_FACTOR, "--risk")
    assert list(brevant.risk(method="two-factor", **BOND)) == [float(v) for v in rows[0]]
    _, rows = cli_csv(brevant_cli, *record_options(BOND), *TWO_FACTOR, "--sensitivities")
    found = brevant.sensitivities(method="two-factor", **BOND)
    assert [[name] + list(values) for name, values in found.items()] == \
        [[row[0]] + [float(v) for v in row[1:]] for row in rows]


def test_implied_and_the_quotes_fit_are_the_command_lines(brevant_cli, tmp_path):
    expected = cli_lines(brevant_cli, "--T", "5", *TWO_FACTOR, "--implied", "X", "--from",
                         "spread_bp=300")
    implied = brevant.implied("X", "spread_bp", 300.0, T=5.0, method="two-factor")
    assert implied == float(expected["X"])
    assert implied != brevant.implied("X", "spread_bp", 300.0, T=5.0)
    maturities = np.array([1.0, 3.0, 5.0, 10.0])
    spreads = brevant.term_structure(maturities, method="two-factor", X=1.6).spread_bp
    quotes = tmp_path / "quotes.csv"
    quotes.write_text("T,spread_bp\n" + "".join(
        f"{T!r},{float(s)!r}\n" for T, s in zip(maturities, spreads)))
    expected = cli_lines(brevant_cli, *TWO_FACTOR, "--fit", "X", "--quotes", str(quotes))
    fit = brevant.calibrate(maturities, spreads, fit=("X",), method="two-factor")
    assert fit.record.X == float(expected["X"])
    assert fit.rmse_bp == float(expected["rmse_bp"])
    assert fit.iterations == int(expected["iterations"])
    assert fit.record.X == pytest.approx(1.6, rel=1e-6)


BOOK = "id,T,X,C\nnear,0.5,1.4,5\nfar,2,1.25,6\nflat,1,1,5\n"
PORTFOLIO_MODES = {"values": ({}, []), "risk": ({"risk": True}, ["--risk"]),
                   "sensitivities": ({"sensitivities": True}, ["--sensitivities"])}


@pytest.mark.parametrize("mode", PORTFOLIO_MODES, ids=PORTFOLIO_MODES.keys())
def test_every_portfolio_mode_is_the_command_lines(brevant_cli, tmp_path, mode):
    keywords, flags = PORTFOLIO_MODES[mode]
    path = tmp_path / "book.csv"
    path.write_text(BOOK)
    record = {"paymentsPerYear": 2.0}
    header, rows = cli_csv(brevant_cli, *record_options(record), *TWO_FACTOR, "--portfolio",
                           str(path), *flags, allowed=(1,))
    frame = brevant.portfolio(path, record=brevant.Record(**record), method="two-factor",
                              **keywords)
    assert_frame_is_the_command_lines(frame, header, rows)
    # The row with no equation fails in its error column, in the command line's words.
    assert set(frame["error"][frame["id"] == "flat"]) == {NO_EQUATION}


def test_an_implied_portfolio_is_the_command_lines(brevant_cli, tmp_path):
    path = tmp_path / "quotes.csv"
    path.write_text("id,T,spread_bp\na,5,300\nb,2,150\n")
    header, rows = cli_csv(brevant_cli, *TWO_FACTOR, "--portfolio", str(path), "--implied", "X",
                           "--from", "spread_bp")
    frame = brevant.portfolio(path, "X", "spread_bp", method="two-factor")
    assert_frame_is_the_command_lines(frame, header, rows)
    assert frame["X"][0] == brevant.implied("X", "spread_bp", 300.0, T=5.0, method="two-factor")


def test_scenarios_are_the_shifted_records_values():
    shifts = {"scenario": ["wider"], "sigma": ["+0.05"]}
    frame = brevant.scenarios(None, shifts, brevant.Record(**BOND), method="two-factor")
    shifted = dict(BOND, sigma=BOND["sigma"] + 0.05)
    assert frame["bond_price"].tolist() == [
        brevant.risk(method="two-factor", **BOND).bond_price,
        brevant.risk(method="two-factor", **shifted).bond_price]


def test_a_solve_that_does_not_settle_raises_in_the_command_lines_words(brevant_cli):
    completed = run_program(brevant_cli, *TWO_FACTOR, "--tolerance", "1e-8", "--term-structure",
                            "1,5", allowed=(1,))
    told = completed.stderr.decode().removeprefix("brevant-cli: ").rstrip("\n")
    assert "does not settle within 1e-08 on the finest grid" in told
    with pytest.raises(brevant.SeriesUnsettled) as raised:
        brevant.term_structure([1.0, 5.0], method="two-factor", tolerance=1e-8)
    assert str(raised.value) == told
    for call in (brevant.value, brevant.risk, brevant.sensitivities):
        with pytest.raises(brevant.SeriesUnsettled, match=f"^{re.escape(NO_EQUATION)}$"):
            call(method="two-factor", X=1.0)
    with pytest.raises(brevant.SeriesUnsettled, match=re.escape(NO_EQUATION)):
        brevant.default_probability(1.0, method="two-factor", sigma=0.0)


REFUSALS = [
    (lambda: brevant.value(method="pde"), ValueError,
     'method: \'pde\' is neither "series" nor "two-factor"'),
    (lambda: brevant.value(method=2), TypeError, "method must be text, not int"),
    (lambda: brevant.value(method="two-factor", steps=400), ValueError,
     'steps goes with method="series"'),
    (lambda: brevant.term_structure(1.0, method="two-factor", steps="auto"), ValueError,
     'steps goes with method="series"'),
    (lambda: brevant.risk(method="series", tolerance=1e-4), ValueError,
     'tolerance goes with steps="auto" or method="two-factor"'),
    (lambda: brevant.risk(method="two-factor", tolerance=0.02), ValueError,
     "tolerance must be a number from 1e-08 to 0.01, not 0.02"),
    (lambda: brevant.report("data.txt", method="two-factor"), ValueError,
     'method="two-factor" goes with every function but report, value_file, calibrate_bonds '
     'and brevant.distributed.value_file'),
    (lambda: brevant.value_file("data.txt", method="two-factor"), ValueError, "goes with every"),
    (lambda: brevant.calibrate_bonds("book.csv", method="two-factor"), ValueError,
     "goes with every"),
    (lambda: brevant.risk(method="two-factor", valuationDate="2027-01-04",
                          maturityDate="2032-06-15"), ValueError,
     'method="two-factor" does not go with a dated bond'),
    (lambda: brevant.implied("X", "bond_price", 95.0, method="two-factor",
                             valuationDate="2027-01-04", maturityDate="2032-06-15"), ValueError,
     'method="two-factor" does not go with a dated bond'),
]


@pytest.mark.parametrize("call, kind, told", REFUSALS)
def test_what_the_command_line_refuses_is_refused_at_once(call, kind, told):
    with pytest.raises(kind) as raised:
        call()
    assert told in str(raised.value)


# brevant-cli refuses --steps N beside --method two-factor for every N, the
# default's 200 too: so does every function that takes the method.
METHOD_CALLS = {
    "value": lambda **steps: brevant.value(method="two-factor", **steps),
    "risk": lambda **steps: brevant.risk(method="two-factor", **steps),
    "sensitivities": lambda **steps: brevant.sensitivities(method="two-factor", **steps),
    "term_structure": lambda **steps: brevant.term_structure(1.0, method="two-factor", **steps),
    "default_probability":
        lambda **steps: brevant.default_probability(1.0, method="two-factor", **steps),
    "risky_zero_price":
        lambda **steps: brevant.risky_zero_price(1.0, method="two-factor", **steps),
    "implied": lambda **steps: brevant.implied("X", "bond_price", 95.0, method="two-factor",
                                               **steps),
    "calibrate": lambda **steps: brevant.calibrate([1.0, 5.0], [100.0, 150.0],
                                                   method="two-factor", **steps),
    "portfolio": lambda **steps: brevant.portfolio({"T": [1.0]}, method="two-factor", **steps),
    "scenarios": lambda **steps: brevant.scenarios(None, {"scenario": ["up"], "r": ["+0.01"]},
                                                   method="two-factor", **steps),
}
WRITTEN_STEPS = {"the default's 200": 200, "brevant.SERIES_STEPS": brevant.SERIES_STEPS,
                 "a NumPy 200": np.int64(200), "another count": 50}


@pytest.mark.parametrize("steps", WRITTEN_STEPS.values(), ids=WRITTEN_STEPS.keys())
@pytest.mark.parametrize("call", METHOD_CALLS.values(), ids=METHOD_CALLS.keys())
def test_any_steps_written_beside_the_two_factor_method_is_refused(call, steps):
    with pytest.raises(ValueError, match='^steps goes with method="series"$'):
        call(steps=steps)


def test_distributed_portfolio_refuses_any_steps_beside_the_two_factor_method(
        cluster_without_workers):
    import distributed
    import brevant.distributed

    with distributed.Client(cluster_without_workers, set_as_default=False) as client:
        for steps in WRITTEN_STEPS.values():
            with pytest.raises(ValueError, match='^steps goes with method="series"$'):
                # Refused before the wait, which a second bounds should it not be.
                brevant.distributed.portfolio({"T": [1.0]}, client, io.StringIO(),
                                              method="two-factor", steps=steps,
                                              wait_for_workers=1.0)


@pytest.mark.parametrize("name", [*METHOD_CALLS, "report", "value_file", "calibrate_bonds"])
def test_the_default_steps_read_as_the_series_own_count(name):
    default = inspect.signature(getattr(brevant, name)).parameters["steps"].default
    assert default == brevant.SERIES_STEPS == 200
    assert repr(default) == "200"
    # A copy of a function's defaults, as a wrapper may make, stays the default.
    assert copy.deepcopy(default) is default
    assert pickle.loads(pickle.dumps(default)) is default


# Many records side by side and a book's rows, on the cores the process may use.
THREADS_PROGRAM = """
import brevant, numpy as np
curve = brevant.term_structure([1.0, 5.0], method="two-factor",
                               X=np.linspace(1.2, 2.0, 9)[:, None], rho=np.array([-0.5, 0.5])[:, None, None])
frame = brevant.portfolio({"T": [0.5, 1.0, 2.0, 3.0], "X": [1.3, 1.5, 1.7, 2.0]},
                          method="two-factor", risk=True)
print([float(v).hex() for v in np.concatenate([np.ravel(c) for c in curve])])
print([float(v).hex() for v in frame.drop(columns=["id", "error"]).to_numpy().ravel()])
"""


def test_one_core_gives_the_bits_of_all():
    def run(cores):
        completed = subprocess.run(
            [sys.executable, "-c", THREADS_PROGRAM], capture_output=True, timeout=120,
            preexec_fn=lambda: os.sched_setaffinity(0, cores))
        assert completed.returncode == 0, completed.stderr.decode()
        return completed.stdout

    every_core = os.sched_getaffinity(0)
    assert run({min(every_core)}) == run(every_core)
