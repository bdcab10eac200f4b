"""brevant.implied, brevant.portfolio and brevant.calibrate against the
command line: the same bits, the same messages, bad rows in their places."""

import io
import struct
import warnings

import numpy as np
import pandas
import pytest

import brevant
from conftest import record_options, run_program


def bits(value):
    return struct.pack("<d", float(value))


def cli_lines(brevant_cli, *arguments, allowed=(0,)):
    completed = run_program(brevant_cli, *arguments, allowed=allowed)
    return dict(line.split("\t") for line in completed.stdout.decode().splitlines())


CASES = [
    ("X", "spread_bp", 300.0, {"T": 5.0}),
    ("X", "bond_price", 95.0, {"T": 0.5}),
    ("sigma", "default_probability", 0.2, {"T": 5.0}),
    ("omega", "risky_zero_price", 0.6, {"T": 5.0}),
    ("X", "clean_price", 95.0, {"T": 2.0, "paymentsPerYear": 2.0}),
    ("sigma", "yield", 0.09, {"T": 2.0, "paymentsPerYear": 2.0}),
    ("omega", "z_spread_bp", 150.0, {"T": 2.0, "paymentsPerYear": 4.0}),
]


@pytest.mark.parametrize("field, quantity, target, fields", CASES)
def test_implied_has_the_command_lines_bits(brevant_cli, field, quantity, target, fields):
    expected = cli_lines(brevant_cli, *record_options(fields), "--implied", field, "--from",
                         f"{quantity}={target!r}")
    value = brevant.implied(field, quantity, target, **fields)
    assert bits(value) == bits(brevant._brevant.parse_number(expected[field]))


def test_implied_from_a_bond_quantity_warns_of_a_maturity_off_the_payment_grid(brevant_cli):
    # The bond at T = 0.6, quarterly, is valued without its principal.
    printed = run_program(brevant_cli, "--T", "0.6", "--payments-per-year", "4", "--implied", "X",
                          "--from", "bond_price=2").stderr.decode()
    off_grid = ("T = 0.6 is not on the payment grid with 4 payments a year (N = 2.4 is not a whole "
                "number), so the principal is not repaid; the nearest maturity on the grid is 0.5")
    assert printed == f"brevant-cli: {off_grid}\n"
    with pytest.warns(brevant.DomainWarning) as told:
        brevant.implied("X", "bond_price", 2.0, T=0.6, paymentsPerYear=4)
    assert [str(warning.message) for warning in told] == [off_grid]
    with pytest.warns(brevant.DomainWarning) as told:
        brevant.implied("X", "bond_price", [2.0, 95.0, 2.0], T=[0.6, 0.5, 0.7], paymentsPerYear=4)
    assert [str(warning.message) for warning in told] == [
        f"2 of 3 targets' bonds are off the payment grid: {off_grid}"]
    # A claim at T has no grid, and a maturity on it none to be off.
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        brevant.implied("X", "spread_bp", 100.0, T=0.6, paymentsPerYear=4)
        brevant.implied("X", "yield", 0.1, T=0.5, paymentsPerYear=4)


def test_implied_broadcasts_with_each_entrys_bits():
    T = np.array([[1.0], [5.0]])
    targets = np.array([100.0, 200.0, 1e5])
    with pytest.warns(RuntimeWarning, match=r"^2 of 6 targets give no X: no X > 1 gives"):
        values = brevant.implied("X", "spread_bp", targets, T=T)
    assert values.shape == (2, 3)
    assert np.isnan(values[:, 2]).all()
    for row in range(2):
        for column in range(2):
            alone = brevant.implied("X", "spread_bp", targets[column], T=T[row, 0])
            assert bits(values[row, column]) == bits(alone)


def test_an_unattainable_target_raises_with_its_range(brevant_cli):
    completed = run_program(brevant_cli, "--T", "5", "--implied", "X", "--from",
                            "spread_bp=3000", allowed=(1,))
    with pytest.raises(brevant.Unattainable) as raised:
        brevant.implied("X", "spread_bp", 3000, T=5)
    assert isinstance(raised.value, ValueError)
    assert completed.stderr.decode() == f"brevant-cli: {raised.value}\n"
    lowest, highest = raised.value.attainable
    assert lowest == 0 and highest > 700


def test_where_sigma_turns_the_attainable_range_is_the_one_the_message_names():
    # sigma dips at rho -1: the range reaches down to the dip's bottom, not
    # only to the value at sigma = 0, and it does not hold the target.
    record = dict(X=1.4, rho=-1, eta=0.2, beta=0.1)
    with pytest.raises(brevant.Unattainable) as raised:
        brevant.implied("sigma", "default_probability", 0.5, T=5, **record)
    lowest, highest = raised.value.attainable
    message = str(raised.value)
    assert message.startswith("no sigma >= 0 gives default_probability = 0.5: at this record "
                              f"default_probability spans {lowest!r} (at sigma = ")
    bottom = float(message.split("(at sigma = ")[1].split(")")[0])
    assert bits(brevant.default_probability(5, sigma=bottom, **record)) == bits(lowest)
    assert 0.5 < lowest < brevant.default_probability(5, sigma=0, **record)
    assert highest == 1.0


def test_a_second_root_is_warned_of():
    with pytest.warns(RuntimeWarning, match="is reached at sigma = "):
        brevant.implied("sigma", "default_probability", 0.008, rho=-0.9, eta=0.1, beta=0.5,
                        X=1.15, T=2, sigma=0.3)


def test_pairs_and_names_that_make_no_search_are_refused():
    with pytest.raises(ValueError, match="does not depend on omega"):
        brevant.implied("omega", "default_probability", 0.1)
    with pytest.raises(ValueError, match="not a field"):
        brevant.implied("T", "spread_bp", 100)
    with pytest.raises(TypeError):
        brevant.implied("X", "spread_bp", 100, maturity=1)


PORTFOLIO = ("id,T,spread_bp,omega\n"
             "A,5,100,\n"
             "B,1,wide,\n"
             "C,2,9999,\n"
             ",10,250,0.5\n")


def test_a_portfolio_has_the_command_lines_bits_from_a_path_a_frame_and_a_mapping(
        brevant_cli, tmp_path):
    path = tmp_path / "portfolio.csv"
    path.write_text(PORTFOLIO)
    completed = run_program(brevant_cli, "--portfolio", str(path), "--implied", "X", "--from",
                            "spread_bp", allowed=(1,))
    expected = pandas.read_csv(io.StringIO(completed.stdout.decode()), dtype=str,
                               keep_default_na=False)
    frames = [
        brevant.portfolio(path, implied="X", quote="spread_bp"),
        brevant.portfolio(str(path), implied="X", quote="spread_bp"),
    ]
    good = {"id": ["A", "D"], "T": [5.0, 10.0], "spread_bp": [100.0, 250.0],
            "omega": [0.3, 0.5]}
    from_mapping = brevant.portfolio(good, implied="X", quote="spread_bp")
    from_frame = brevant.portfolio(pandas.DataFrame(good), implied="X", quote="spread_bp")
    for frame in frames:
        assert list(frame.columns) == ["id", "X", "spread_bp", "error"]
        assert list(frame["id"]) == ["A", "B", "C", "4"]
        assert list(frame["error"]) == list(expected["error"])
        for column in ("X", "spread_bp"):
            for got, text in zip(frame[column], expected[column]):
                if text == "":
                    assert np.isnan(got)
                else:
                    assert bits(got) == bits(brevant._brevant.parse_number(text))
    for frame in (from_mapping, from_frame):
        assert bits(frame["X"][0]) == bits(frames[0]["X"][0])
        assert bits(frame["X"][1]) == bits(frames[0]["X"][3])
        assert list(frame["error"]) == ["", ""]


def test_a_portfolio_without_its_quotes_is_refused(tmp_path):
    with pytest.raises(ValueError, match='no column "bond_price"'):
        brevant.portfolio({"T": [1.0]}, implied="X", quote="bond_price")
    with pytest.raises(FileNotFoundError):
        brevant.portfolio(tmp_path / "absent.csv", implied="X", quote="spread_bp")


def test_calibrate_has_the_command_lines_bits_and_recovers_the_record(brevant_cli, tmp_path):
    truth = brevant.Record(X=1.6, sigma=0.25)
    maturities = np.array([0.5, 2.0, 5.0, 10.0])
    spreads = brevant.term_structure(maturities, truth).spread_bp
    quotes = tmp_path / "quotes.csv"
    quotes.write_text("T,spread_bp\n" + "".join(
        f"{T!r},{float(s)!r}\n" for T, s in zip(maturities, spreads)))
    expected = cli_lines(brevant_cli, "--fit", "X,sigma", "--quotes", str(quotes))
    fit = brevant.calibrate(maturities, spreads)
    assert bits(fit.record.X) == bits(brevant._brevant.parse_number(expected["X"]))
    assert bits(fit.record.sigma) == bits(brevant._brevant.parse_number(expected["sigma"]))
    assert bits(fit.rmse_bp) == bits(brevant._brevant.parse_number(expected["rmse_bp"]))
    assert fit.iterations == int(expected["iterations"])
    assert fit.record.X == pytest.approx(1.6, rel=1e-8)
    assert fit.record.sigma == pytest.approx(0.25, rel=1e-8)
    assert fit.residuals_bp.shape == (4,)
    with pytest.raises(ValueError, match="at least as many quotes"):
        brevant.calibrate([1.0], [100.0])


def test_calibrate_refuses_what_it_cannot_fit_or_determine():
    maturities = np.array([[1.0, 2.0], [5.0, 10.0]])
    spreads = np.array([[80.0, 100.0], [120.0, 130.0]])
    with pytest.raises(ValueError, match=r"^maturities must be one-dimensional.*\(2, 2\)"):
        brevant.calibrate(maturities, spreads)
    with pytest.raises(ValueError, match=r"^spreads_bp must be one-dimensional"):
        brevant.calibrate(maturities.reshape(-1), spreads.reshape(4, 1))
    with pytest.raises(ValueError, match=r"^weights must be one-dimensional"):
        brevant.calibrate(maturities.reshape(-1), spreads.reshape(-1), weights=np.ones((4, 1)))
    with pytest.raises(ValueError, match="at as many maturities; they are at 1$"):
        brevant.calibrate([5.0, 5.0, 5.0], [100.0, 120.0, 110.0])
    # Wider than -1e4 ln(1 - omega) / T, the spread of a certain default.
    with pytest.raises(ValueError, match="^the quotes do not determine X and sigma: "):
        brevant.calibrate([1.0, 2.0, 5.0], [5000.0, 4000.0, 3000.0])


def test_steps_reach_implied_values_portfolios_and_fits(brevant_cli, tmp_path):
    expected = cli_lines(brevant_cli, "--T", "5", "--steps", "37", "--implied", "X", "--from",
                         "spread_bp=100")
    value = brevant.implied("X", "spread_bp", 100.0, T=5.0, steps=37)
    assert bits(value) == bits(brevant._brevant.parse_number(expected["X"]))
    assert bits(value) != bits(brevant.implied("X", "spread_bp", 100.0, T=5.0))
    path = tmp_path / "portfolio.csv"
    path.write_text("id,T,spread_bp\nA,5,100\n")
    completed = run_program(brevant_cli, "--steps", "37", "--portfolio", str(path), "--implied",
                            "X", "--from", "spread_bp")
    frame = brevant.portfolio(path, implied="X", quote="spread_bp", steps=37)
    cell = completed.stdout.decode().splitlines()[1].split(",")[1]
    assert bits(brevant._brevant.parse_number(cell)) == bits(frame["X"][0])
    assert bits(frame["X"][0]) == bits(value)
    quotes = tmp_path / "quotes.csv"
    quotes.write_text("T,spread_bp\n1,80\n5,120\n")
    fitted = cli_lines(brevant_cli, "--steps", "37", "--fit", "X", "--quotes", str(quotes))
    fit = brevant.calibrate([1.0, 5.0], [80.0, 120.0], fit=("X",), steps=37)
    assert bits(fit.record.X) == bits(brevant._brevant.parse_number(fitted["X"]))
    with pytest.raises(ValueError, match="steps must be a whole number from 1 to 4000"):
        brevant.implied("X", "spread_bp", 100.0, steps=0)


BONDS = "id,T,C,yield,weight\nA,1,5,0.085,\nB,2,6,0.09,2\nC,3,4,0.095,1\n"


def test_calibrate_bonds_has_the_command_lines_bits(brevant_cli, tmp_path):
    path = tmp_path / "bonds.csv"
    path.write_text(BONDS)
    out = run_program(brevant_cli, "--payments-per-year", "2", "--fit", "X,sigma", "--bonds",
                      str(path)).stdout.decode().splitlines()
    record = brevant.Record(paymentsPerYear=2.0)
    for data in (path, pandas.read_csv(io.StringIO(BONDS), dtype={"id": str})):
        found = brevant.calibrate_bonds(data, fit=("X", "sigma"), record=record)
        assert out[0] == f"X\t{found.record.X!r}"
        assert out[1] == f"sigma\t{found.record.sigma!r}"
        assert out[2] == f"rmse_yield\t{found.rmse!r}"
        assert found.quote == "yield"
        assert list(found.residuals.index) == ["A", "B", "C"]
        assert [line.split("\t")[2] for line in out[4:]] == [
            repr(value) for value in found.residuals]


def test_calibrate_bonds_refuses_a_book_without_one_quote_column():
    with pytest.raises(ValueError, match="need one quote column"):
        brevant.calibrate_bonds({"T": [1.0, 2.0], "spread_bp": [100.0, 120.0]})


DATED = ["--valuation-date", "2027-03-10", "--maturity-date", "2032-06-15",
         "--day-count", "ACT/ACT-ICMA"]


@pytest.mark.parametrize("field, quantity, target", [("X", "clean_price", 88.0),
                                                     ("sigma", "yield", 0.085),
                                                     ("omega", "z_spread_bp", 150.0)])
def test_a_dated_bonds_implied_value_has_the_command_lines_bits(brevant_cli, field, quantity,
                                                                 target):
    import datetime

    expected = cli_lines(brevant_cli, "--payments-per-year", "2", *DATED, "--implied", field,
                         "--from", f"{quantity}={target!r}")
    value = brevant.implied(field, quantity, target, brevant.Record(paymentsPerYear=2.0),
                            valuationDate=datetime.date(2027, 3, 10),
                            maturityDate=np.datetime64("2032-06-15"), dayCount="ACT/ACT-ICMA")
    assert bits(value) == bits(brevant._brevant.parse_number(expected[field]))


def test_a_dated_bond_implies_nothing_from_a_quantity_of_the_claim_at_T():
    with pytest.raises(ValueError, match="spread_bp is of the claim at T, not of a dated bond"):
        brevant.implied("X", "spread_bp", 100.0, valuationDate="2027-03-10",
                        maturityDate="2032-06-15")
