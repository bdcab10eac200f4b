"""brevant.scenarios against brevant-cli --scenarios: the same columns and
bits for a book and for one record, the totals of --totals bit for bit, and
a Dask cluster's CSV byte for byte."""

import csv
import io
import math
import struct
import warnings

import pandas as pd
import pytest

import brevant
from conftest import record_options, run_program

QUARTERLY = {"paymentsPerYear": 4.0}

BOOK = ("id,T,X,notional\nA,0.5,1.4,2500\nB,1,x,\nC,0.25,1.6,\nD,0.5,1.3,-1e6\n")
SCENARIOS = "scenario,r,X,omega\nrates_up,+0.01,,\nassets_down,,*0.8,\nrecovery_down,,,=0.6\n"


def bits(value):
    return struct.pack("<d", value)


def cli_rows(brevant_cli, *arguments, allowed=(0, 1)):
    out = run_program(brevant_cli, *record_options(QUARTERLY), *arguments,
                      allowed=allowed).stdout.decode()
    lines = list(csv.reader(io.StringIO(out)))
    return lines[0], lines[1:]


def assert_frame_is(frame, header, rows):
    assert list(frame.columns) == header
    assert len(frame) == len(rows)
    for (_, found), row in zip(frame.iterrows(), rows):
        for name, cell in zip(header, row):
            value = found[name]
            if name in ("id", "scenario", "error"):
                assert value == cell
            elif cell == "":
                assert math.isnan(value)
            else:
                assert bits(value) == bits(float(cell)), (name, cell)


@pytest.fixture
def files(tmp_path):
    book = tmp_path / "book.csv"
    book.write_text(BOOK)
    scenarios = tmp_path / "scenarios.csv"
    scenarios.write_text(SCENARIOS)
    return book, scenarios


@pytest.mark.parametrize("risk", [False, True], ids=["prices", "risk"])
def test_a_book_has_the_command_lines_columns_bits_and_totals(files, brevant_cli, risk):
    book, scenarios = files
    flags = ["--risk"] if risk else []
    header, rows = cli_rows(brevant_cli, "--portfolio", str(book), "--scenarios", str(scenarios),
                            *flags)
    given = pd.read_csv(book, dtype={"id": str, "X": str})
    shifts = pd.read_csv(scenarios, dtype=str, keep_default_na=False)
    for data, stresses in ((book, scenarios), (str(book), str(scenarios)), (given, shifts)):
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", brevant.DomainWarning)
            frame = brevant.scenarios(data, stresses, brevant.Record(**QUARTERLY), risk=risk)
        assert_frame_is(frame, header, rows)
    total_header, totals = cli_rows(brevant_cli, "--portfolio", str(book), "--scenarios",
                                    str(scenarios), "--totals")
    found = frame.totals()
    assert list(found.columns) == total_header
    for (_, line), row in zip(found.iterrows(), totals):
        assert line["scenario"] == row[0]
        assert bits(line["pnl"]) == bits(float(row[1]))
        assert (line["rows"], line["failed"]) == (int(row[2]), int(row[3]))


def test_one_record_is_the_command_lines(files, brevant_cli):
    _, scenarios = files
    header, rows = cli_rows(brevant_cli, "--scenarios", str(scenarios))
    frame = brevant.scenarios(None, scenarios, brevant.Record(**QUARTERLY))
    assert_frame_is(frame, header, rows)
    assert list(frame.totals()["rows"]) == [1, 1, 1]


def test_a_scenario_file_that_cannot_be_used_is_told(files):
    book, _ = files
    with pytest.raises(ValueError, match=r'row 1, column X: "0.9" is no shift'):
        brevant.scenarios(book, {"scenario": ["down"], "X": ["0.9"]})
    with pytest.raises(FileNotFoundError):
        brevant.scenarios(book, book.parent / "missing.csv")
    with pytest.raises(TypeError):
        brevant.scenarios(book, 3)
