"""brevant.sensitivities, brevant.risk and brevant.portfolio against the
command line: the same bits, the same columns, the GIL released."""

import csv
import io
import math
import struct
import warnings

import numpy as np
import pandas as pd
import pytest

import brevant
from conftest import assert_runs_beside_other_threads, record_options, run_program

# Two quarterly dates to T = 0.5: cheap, and off the initial record.
QUARTERLY = {"paymentsPerYear": 4.0}

BOOK = "id,T,X,C,note\nnear,0.5,1.4,5,kept apart\nbad,0.5,x,5,\nlate,1,1.2,6,\n"


def bits(value):
    return struct.pack("<d", value)


def cli_rows(brevant_cli, *arguments, allowed=(0,)):
    out = run_program(brevant_cli, *arguments, allowed=allowed).stdout.decode()
    lines = list(csv.reader(io.StringIO(out)))
    return lines[0], lines[1:]


def test_risk_is_the_command_lines(brevant_cli):
    header, rows = cli_rows(brevant_cli, *record_options(QUARTERLY), "--risk")
    found = brevant.risk(brevant.Record(**QUARTERLY))
    # yield is Python's keyword: the field is yield_.
    assert [name.rstrip("_") for name in found._fields] == header
    assert [bits(value) for value in found] == [bits(float(cell)) for cell in rows[0]]


def test_sensitivities_are_the_command_lines_in_its_order(brevant_cli):
    header, rows = cli_rows(brevant_cli, *record_options(QUARTERLY), "--sensitivities")
    found = brevant.sensitivities(brevant.Record(**QUARTERLY))
    assert list(found) == [row[0] for row in rows] == [
        "r", "alpha", "beta", "eta", "sigma", "rho", "X", "omega"]
    for row in rows:
        assert [bits(value) for value in found[row[0]]] == [bits(float(c)) for c in row[1:]]
    assert found["omega"].default_probability == 0.0
    frame = found.to_frame()
    assert list(frame.columns) == header[1:]
    assert frame.index.name == "parameter"
    assert bits(frame.loc["X", "bond_price"]) == bits(found["X"].bond_price)


def test_risk_and_sensitivities_take_the_command_lines_steps(brevant_cli):
    header, rows = cli_rows(brevant_cli, *record_options(QUARTERLY), "--steps", "57", "--risk")
    found = brevant.risk(brevant.Record(**QUARTERLY), steps=57)
    assert [bits(value) for value in found] == [bits(float(cell)) for cell in rows[0]]
    assert bits(found.bond_price) != bits(brevant.risk(brevant.Record(**QUARTERLY)).bond_price)
    header, rows = cli_rows(brevant_cli, *record_options(QUARTERLY), "--steps", "57",
                            "--sensitivities")
    found = brevant.sensitivities(brevant.Record(**QUARTERLY), steps=57)
    for row in rows:
        assert [bits(value) for value in found[row[0]]] == [bits(float(c)) for c in row[1:]]


def test_where_the_engine_leaves_the_literal_forms_figures_are_given():
    found = brevant.risk(brevant.Record(beta=1e-7, **QUARTERLY))
    assert all(math.isfinite(value) for value in found)
    slopes = brevant.sensitivities(brevant.Record(beta=1e-7, **QUARTERLY))
    assert all(math.isfinite(value) for row in slopes.values() for value in row)
    frame = brevant.portfolio({"beta": [1e-7, 1.0]}, record=brevant.Record(**QUARTERLY),
                              risk=True)
    assert list(frame["error"]) == ["", ""]
    assert bits(frame["bond_price"][0]) == bits(found.bond_price)


def test_a_refused_schedule_raises_and_inputs_outside_the_model_warn():
    with pytest.raises(brevant.ScheduleRefused):
        brevant.risk(paymentsPerYear=1e7)
    with pytest.warns(brevant.DomainWarning, match="X = 0.9"):
        brevant.sensitivities(brevant.Record(X=0.9, **QUARTERLY))


@pytest.mark.parametrize("mode", [{}, {"risk": True}, {"sensitivities": True}],
                         ids=["values", "risk", "sensitivities"])
def test_a_portfolio_has_the_command_lines_columns_and_bits(tmp_path, brevant_cli, mode):
    path = tmp_path / "book.csv"
    path.write_text(BOOK)
    flags = [f"--{name}" for name in mode]
    header, rows = cli_rows(brevant_cli, *record_options(QUARTERLY), "--portfolio", str(path),
                            *flags, allowed=(1,))
    given = pd.read_csv(path)
    for data in (path, str(path), given, {name: given[name].tolist() for name in given}):
        frame = brevant.portfolio(data, record=brevant.Record(**QUARTERLY), **mode)
        assert list(frame.columns) == header
        assert len(frame) == len(rows)
        for (_, found), row in zip(frame.iterrows(), rows):
            for name, cell in zip(header, row):
                value = found[name]
                if name in ("id", "parameter", "error"):
                    assert value == cell
                elif cell == "":
                    assert math.isnan(value)
                else:
                    assert bits(value) == bits(float(cell)), (name, cell)


OUTSIDE_X = "X = 0.9 is outside the model's range X > 1; the values are computed as they stand"


@pytest.mark.parametrize("mode", [{}, {"risk": True}, {"sensitivities": True},
                                  {"implied": "omega", "quote": "spread_bp"}],
                         ids=["values", "risk", "sensitivities", "implied"])
def test_a_portfolios_rows_warn_as_the_command_line_tells_them(mode):
    warned = {"id": ["low", "fair"], "X": [0.9, 1.4], "spread_bp": [100.0, 100.0]}
    with pytest.warns(brevant.DomainWarning) as told:
        frame = brevant.portfolio(warned, record=brevant.Record(**QUARTERLY), **mode)
    # A mode that reads no quote tells its column once, before the rows.
    unread = [] if "implied" in mode else [
        'the column "spread_bp" is not read: a quote is read only where a field is implied '
        'from it']
    assert [str(warning.message) for warning in told] == unread + [f"row 1: {OUTSIDE_X}"]
    assert all(warning.filename == __file__ for warning in told)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        warnings.filterwarnings("ignore", message='the column "spread_bp" is not read')
        quiet = brevant.portfolio({**warned, "X": [1.3, 1.4]},
                                  record=brevant.Record(**QUARTERLY), **mode)
    assert frame.iloc[-1].to_dict() == quiet.iloc[-1].to_dict()


def test_a_field_without_a_column_is_warned_of_once():
    with pytest.warns(brevant.DomainWarning) as told:
        brevant.portfolio({"X": [0.9, 1.4, 0.9]}, record=brevant.Record(omega=1.5, **QUARTERLY))
    assert [str(warning.message) for warning in told] == [
        f"row 1: {OUTSIDE_X}",
        "omega = 1.5 is outside the model's range 0 <= omega <= 1; the values are computed as "
        "they stand",
        f"row 3: {OUTSIDE_X}",
    ]


def test_a_portfolio_tells_a_hundred_row_warnings_and_counts_the_rest():
    with pytest.warns(brevant.DomainWarning) as told:
        brevant.portfolio({"X": [0.9] * 150}, record=brevant.Record(**QUARTERLY), risk=True)
    messages = [str(warning.message) for warning in told]
    assert len(messages) == 101
    assert messages[99] == f"row 100: {OUTSIDE_X}"
    assert messages[100] == "50 more warnings not shown"


@pytest.mark.parametrize("mode", [{}, {"risk": True}, {"sensitivities": True}],
                         ids=["values", "risk", "sensitivities"])
def test_a_portfolio_takes_the_command_lines_steps(tmp_path, brevant_cli, mode):
    path = tmp_path / "book.csv"
    path.write_text(BOOK)
    flags = [f"--{name}" for name in mode]
    header, rows = cli_rows(brevant_cli, *record_options(QUARTERLY), "--steps", "41",
                            "--portfolio", str(path), *flags, allowed=(1,))
    frame = brevant.portfolio(path, record=brevant.Record(**QUARTERLY), steps=41, **mode)
    assert list(frame.columns) == header
    for (_, found), row in zip(frame.iterrows(), rows):
        for name, cell in zip(header, row):
            if name not in ("id", "parameter", "error") and cell != "":
                assert bits(found[name]) == bits(float(cell)), (name, cell)


def test_a_portfolio_refuses_two_modes_and_a_header_it_cannot_use(tmp_path):
    with pytest.raises(ValueError):
        brevant.portfolio({"T": [0.5]}, risk=True, sensitivities=True)
    with pytest.raises(FileNotFoundError):
        brevant.portfolio(tmp_path / "missing.csv")


def test_risk_releases_the_gil():
    # Long enough (0.1 s on all cores, 0.4 s on one) for a loaded machine to
    # run this thread in its middle third.
    assert_runs_beside_other_threads(lambda: brevant.risk(T=30.0, paymentsPerYear=12.0))


@pytest.mark.parametrize("call", [brevant.risk, brevant.sensitivities], ids=["risk", "sensitivities"])
def test_a_maturity_off_the_payment_grid_is_warned_of_as_the_command_line_does(call):
    with pytest.warns(brevant.DomainWarning) as told:
        call(T=0.6, paymentsPerYear=4)
    assert [str(warning.message) for warning in told] == [
        "T = 0.6 is not on the payment grid with 4 payments a year (N = 2.4 is not a whole "
        "number), so the principal is not repaid; the nearest maturity on the grid is 0.5"]


def test_beta_zero_gives_the_limit_of_a_tiny_beta():
    with pytest.warns(brevant.DomainWarning):
        at_zero = brevant.risk(beta=0.0)
    tiny = brevant.risk(beta=1e-300)
    assert [bits(v) for v in at_zero] == [bits(v) for v in tiny]
    assert all(math.isfinite(v) for v in at_zero)


def test_a_maturity_a_rounding_error_off_a_payment_date_is_that_date():
    import pandas

    # pandas' default parser reads the date's shortest text one unit short.
    text = "id,T\nA,19.333333333333332\n"
    book = pandas.read_csv(io.StringIO(text))
    assert book["T"][0] == 19.33333333333333
    on_grid = brevant.Record(T=19.333333333333332, paymentsPerYear=12)
    near = on_grid.replace(T=19.33333333333333)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert [bits(v) for v in brevant.value(near)] == [bits(v) for v in brevant.value(on_grid)]
        assert [bits(v) for v in brevant.risk(near)] == [bits(v) for v in brevant.risk(on_grid)]
        frame = brevant.portfolio(book, record=brevant.Record(paymentsPerYear=12))
    expected = brevant.value(on_grid)
    assert bits(frame["P"][0]) == bits(expected.P)


def test_a_portfolios_header_is_read_as_the_command_line_reads_it(tmp_path):
    import pandas

    plain = brevant.portfolio({"T": [1.0, 5.0], "paymentsPerYear": [4.0, 1.0]})
    marked = tmp_path / "marked.csv"
    marked.write_bytes(b"\xef\xbb\xbfT,payments_per_year\n1,4\n5,1\n")
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        from_file = brevant.portfolio(marked)
        snake = brevant.portfolio(pandas.DataFrame({" t ": [1.0, 5.0],
                                                    "payments_per_year": [4.0, 1.0]}))
    pandas.testing.assert_frame_equal(snake, plain)
    # A file's ids are text; a mapping without an id column numbers its rows.
    pandas.testing.assert_frame_equal(from_file, plain.astype({"id": str}))
    with pytest.warns(brevant.DomainWarning) as told:
        brevant.portfolio({"T": [1.0], "coupon": [3.0]})
    assert [str(w.message) for w in told] == [
        'the column "coupon" is not read: it names no field, and its cells are ignored; '
        'the nearest field is C']
    with pytest.raises(ValueError, match="the header row names no field of the record"):
        brevant.portfolio({"id": ["A"], "note": ["x"]})


def test_a_row_with_no_par_principal_keeps_what_needs_none(brevant_cli, tmp_path):
    path = tmp_path / "zero.csv"
    path.write_text("id,T,C\nzero,5,0\n")
    frame = brevant.portfolio(path, record=brevant.Record(**QUARTERLY))
    row = frame.iloc[0]
    assert math.isnan(row["P"]) and math.isnan(row["d"]) and math.isnan(row["m"])
    assert row["error"] == ("P = nan (d = nan) is no par principal: the search gave no finite "
                            "value")
    out = run_program(brevant_cli, *record_options(QUARTERLY), "--portfolio", str(path),
                      allowed=(1,)).stdout.decode()
    cells = list(csv.reader(io.StringIO(out)))[1]
    assert cells[1:4] == ["", "", ""]
    for name, cell in zip(("bond_price", "spread_bp", "default_probability"), cells[4:7]):
        assert bits(row[name]) == bits(float(cell)), name


def test_a_term_structure_at_beta_zero_is_the_command_lines_limit(brevant_cli):
    maturities = [0.5, 1.0, 30.0]
    with pytest.warns(brevant.DomainWarning):
        curve = brevant.term_structure(maturities, beta=0.0)
    header, rows = cli_rows(brevant_cli, "--beta", "0", "--term-structure", "0.5,1,30")
    for column, name in enumerate(header):
        assert [bits(v) for v in getattr(curve, name)] == [bits(float(row[column]))
                                                         for row in rows], name

DATED = ["--valuation-date", "2027-03-10", "--maturity-date", "2032-06-15",
         "--day-count", "ACT/ACT-ICMA", "--calendar", "TARGET"]


def test_a_dated_bond_is_the_command_lines_whatever_the_dates_type(brevant_cli):
    import datetime

    import numpy as np

    header, rows = cli_rows(brevant_cli, "--payments-per-year", "2", *DATED, "--risk")
    expected = [bits(float(cell)) for cell in rows[0]]
    record = brevant.Record(paymentsPerYear=2.0)
    for valuation, maturity in [("2027-03-10", "2032-06-15"),
                                (datetime.date(2027, 3, 10), datetime.date(2032, 6, 15)),
                                (np.datetime64("2027-03-10"), np.datetime64("2032-06-15")),
                                (pd.Timestamp("2027-03-10"), pd.Timestamp("2032-06-15"))]:
        found = brevant.risk(record, valuationDate=valuation, maturityDate=maturity,
                             dayCount="ACT/ACT-ICMA", calendar="TARGET")
        assert [bits(value) for value in found] == expected
    assert found.accrued > 0.0
    assert bits(found.clean_price) == bits(found.bond_price - found.accrued)


def test_bad_dated_terms_raise_in_the_command_lines_words():
    record = brevant.Record(paymentsPerYear=2.0)
    with pytest.raises(ValueError, match='valuationDate: "2027-02-30" is not a date'):
        brevant.risk(record, valuationDate="2027-02-30", maturityDate="2030-01-01")
    with pytest.raises(ValueError, match="dayCount: \"ACT/365\" is not one of"):
        brevant.risk(record, valuationDate="2027-01-04", maturityDate="2030-01-01",
                     dayCount="ACT/365")
    with pytest.raises(ValueError, match="needs both valuationDate and maturityDate"):
        brevant.risk(record, maturityDate="2030-01-01")
    with pytest.raises(ValueError, match="has a time of day"):
        brevant.risk(record, valuationDate=pd.Timestamp("2027-01-04 12:00"),
                     maturityDate="2030-01-01")
    with pytest.raises(ValueError, match="is not 1, 2, 3, 4, 6 or 12"):
        brevant.risk(paymentsPerYear=52.0, valuationDate="2027-01-04", maturityDate="2030-01-01")


def test_a_portfolio_of_dated_rows_has_the_single_records_bits():
    import datetime

    frame = pd.DataFrame({"id": ["dated", "undated"],
                          "valuationDate": [datetime.date(2027, 3, 10), None],
                          "maturityDate": ["2032-06-15", None],
                          "dayCount": ["ACT/ACT-ICMA", None]})
    record = brevant.Record(paymentsPerYear=2.0)
    found = brevant.portfolio(frame, record=record, risk=True)
    assert list(found["error"]) == ["", ""]
    single = brevant.risk(record, valuationDate="2027-03-10", maturityDate="2032-06-15",
                          dayCount="ACT/ACT-ICMA")
    assert bits(found["bond_price"][0]) == bits(single.bond_price)
    assert bits(found["accrued"][0]) == bits(single.accrued)
    assert bits(found["bond_price"][1]) == bits(brevant.risk(record).bond_price)



def cli_frame(brevant_cli, text, tmp_path, *arguments):
    """brevant-cli --portfolio of the CSV text, its cells as text."""
    path = tmp_path / "cli.csv"
    path.write_text(text)
    out = run_program(brevant_cli, "--portfolio", str(path), *arguments,
                      allowed=(0, 1)).stdout.decode()
    return pd.read_csv(io.StringIO(out), dtype=str, keep_default_na=False)


def assert_rows_are(frame, expected, rows):
    """The frame's rows (positions) hold the cells of the command line's rows."""
    for position, row in rows.items():
        for name in expected.columns:
            cell, value = expected[name][row], frame[name].iloc[position]
            if name in ("id", "parameter", "error"):
                assert str(value) == cell, (name, position)
            elif cell == "":
                assert math.isnan(value), (name, position)
            else:
                assert bits(value) == bits(float(cell)), (name, position)


PORTFOLIO_MODES = {"values": ({}, []), "risk": ({"risk": True}, ["--risk"]),
                   "implied": ({"implied": "X", "quote": "spread_bp"},
                               ["--implied", "X", "--from", "spread_bp"])}


@pytest.mark.parametrize("missing", [math.nan, None, pd.NA], ids=["nan", "None", "NA"])
@pytest.mark.parametrize("mode", PORTFOLIO_MODES, ids=PORTFOLIO_MODES.keys())
def test_a_missing_value_in_a_frame_fails_its_row_and_every_row_keeps_its_place(
        brevant_cli, tmp_path, missing, mode):
    keywords, flags = PORTFOLIO_MODES[mode]
    frame = pd.DataFrame({"T": pd.Series([missing, 1.0, 2.0, 5.0], dtype=object),
                          "X": pd.Series([1.4, missing, 1.3, 1.2], dtype=object),
                          "note": [missing, missing, "kept", missing],
                          "spread_bp": [100.0, 200.0, 300.0, np.nan]})
    found = brevant.portfolio(frame, **keywords)
    assert len(found) == 4
    assert list(found["id"]) == [1, 2, 3, 4]
    assert list(found["error"][:2]) == ["row 1, column T: missing value",
                                        "row 2, column X: missing value"]
    for name in found.columns[1:-1]:
        assert found[name][:2].isna().all()
    # The rows after keep their numbers: row 3 is the command line's row 3,
    # a note without a value changes nothing, and a missing quote is the
    # row's own error.
    expected = cli_frame(brevant_cli, "T,X,spread_bp\n0.5,1.4,1\n1,1.4,1\n2.0,1.3,300\n5,1.2,\n",
                         tmp_path, *flags)
    assert_rows_are(found, expected, {2: 2} if mode != "implied" else {2: 2, 3: 3})
    if mode == "implied":
        assert found["error"][3] == "row 4, column spread_bp: no quote"


def test_a_row_without_any_value_keeps_its_place_locally_and_as_a_file(brevant_cli, tmp_path):
    found = brevant.portfolio(pd.DataFrame({"T": [np.nan, 1.0, 2.0]}))
    assert list(found["id"]) == [1, 2, 3]
    assert found["error"][0] == "row 1, column T: missing value"
    expected = cli_frame(brevant_cli, "T\n0.5\n1\n2\n", tmp_path)
    assert_rows_are(found, expected, {1: 1, 2: 2})
    # A one-column file writes an empty cell as an empty line: it takes the
    # record's value, as every empty cell of a file does.
    path = tmp_path / "one_column.csv"
    path.write_text("T\n1\n\n2\n")
    from_file = brevant.portfolio(path)
    assert list(from_file["id"]) == ["1", "2", "3"]
    assert_rows_are(from_file, cli_frame(brevant_cli, "T\n1\n0.5\n2\n", tmp_path), {0: 0, 1: 1, 2: 2})


@pytest.mark.parametrize("mode", [{}, {"risk": True}, {"sensitivities": True},
                                  {"implied": "X", "quote": "spread_bp"}],
                         ids=["values", "risk", "sensitivities", "implied"])
def test_a_frames_index_and_ids_come_back_in_their_own_dtypes(mode):
    frame = pd.DataFrame({"id": [101, 202, 303], "T": [0.5, 1.0, 2.0],
                          "X": [1.4, 1.2, 1.3], "spread_bp": [100.0, 200.0, 300.0]},
                         index=pd.Index(["a", "b", "c"], name="bond"))
    found = brevant.portfolio(frame, **mode)
    lines = 8 if "sensitivities" in mode else 1
    assert found["id"].dtype == np.int64
    assert list(found["id"]) == [101] * lines + [202] * lines + [303] * lines
    assert list(found.index) == ["a"] * lines + ["b"] * lines + ["c"] * lines
    assert found.index.name == "bond"
    # A merge on the ids finds every bond.
    assert len(found.merge(frame, on="id")) == 3 * lines
    # Ids of other dtypes keep theirs; a row without one has its number, and
    # a frame without ids has the row numbers as integers.
    named = brevant.portfolio(frame.assign(id=pd.array([7, None, 9], dtype="Int64")), **mode)
    assert named["id"].dtype == pd.Int64Dtype()
    assert list(named["id"][::lines]) == [7, 2, 9]
    texts = brevant.portfolio(frame.assign(id=["x", None, "z"]), **mode)
    assert list(texts["id"][::lines]) == ["x", "2", "z"]
    numbered = brevant.portfolio(frame.drop(columns="id"), **mode)
    assert numbered["id"].dtype == np.int64
    assert list(numbered["id"][::lines]) == [1, 2, 3]
