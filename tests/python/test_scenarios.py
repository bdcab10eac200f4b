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


# One or two half-yearly dates a row keep the cluster's book cheap.
CLUSTER_RECORD = {"paymentsPerYear": 2.0, "sigma": 0.25}


@pytest.fixture(scope="module")
def cluster_book(tmp_path_factory):
    folder = tmp_path_factory.mktemp("cluster")
    book = folder / "book.csv"
    lines = ["id,T,X,notional"]
    for row in range(1, 121):
        X = ["1.4", "1.2", "2", "", "1.3abc"][row % 5]
        lines.append(f"bond {row},{['0.5', '1'][row % 2]},{X},{row * 1000}")
    book.write_text("\n".join(lines) + "\n")
    scenarios = folder / "scenarios.csv"
    scenarios.write_text(SCENARIOS)
    return book, scenarios


def cluster_command_line(brevant_cli, book, scenarios, *flags):
    return run_program(brevant_cli, *record_options(CLUSTER_RECORD), "--portfolio", str(book),
                       "--scenarios", str(scenarios), *flags, allowed=(1,)).stdout.decode()


@pytest.mark.parametrize("risk", [False, True], ids=["prices", "risk"])
def test_the_cluster_writes_the_command_lines_csv(client, cluster_book, brevant_cli, risk):
    import brevant.distributed

    book, scenarios = cluster_book
    out = io.StringIO()
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", brevant.DomainWarning)
        written = brevant.distributed.portfolio(book, client, out, risk=risk,
                                                record=brevant.Record(**CLUSTER_RECORD),
                                                chunk_rows=13, scenarios=scenarios)
    flags = ["--risk"] if risk else []
    assert out.getvalue() == cluster_command_line(brevant_cli, book, scenarios, *flags)
    assert written.rows == 120 and written.failed_rows == 24


def test_the_cluster_tells_the_rows_written_as_it_goes(client, cluster_book):
    import brevant.distributed

    book, scenarios = cluster_book
    heard = []
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", brevant.DomainWarning)
        brevant.distributed.portfolio(book, client, io.StringIO(), chunk_rows=30,
                                      record=brevant.Record(**CLUSTER_RECORD),
                                      scenarios=scenarios, progress=heard.append)
    assert heard == [30, 60, 90, 120]


@pytest.mark.parametrize("risk", [False, True], ids=["prices", "risk"])
def test_the_cluster_takes_the_two_factor_method_as_brevant_scenarios_does(client, risk):
    import brevant.distributed

    book = pd.DataFrame({"id": ["A", "B"], "T": [0.5, 1.0], "X": [1.4, 1.2]})
    shifts = {"scenario": ["rates_up", "wider"], "r": ["+0.01", ""], "sigma": ["", "+0.05"]}
    expected = brevant.scenarios(book, shifts, risk=risk, method="two-factor")
    frame = brevant.distributed.portfolio(book, client, risk=risk, scenarios=shifts,
                                          method="two-factor").compute()
    pd.testing.assert_frame_equal(frame.reset_index(drop=True), expected.reset_index(drop=True),
                                  check_exact=True)
    # Not the series' values under another name.
    assert not expected["bond_price"].equals(brevant.scenarios(book, shifts)["bond_price"])


def test_a_worker_killed_mid_run_loses_and_repeats_nothing(client, cluster_book, brevant_cli):
    import brevant.distributed
    from conftest import KillingOutput

    book, scenarios = cluster_book
    out = KillingOutput(client)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", brevant.DomainWarning)
        brevant.distributed.portfolio(book, client, out, risk=True, chunk_rows=5,
                                      record=brevant.Record(**CLUSTER_RECORD),
                                      scenarios=scenarios)
    assert out.killed is not None, "no worker was busy at the first write"
    assert out.getvalue() == cluster_command_line(brevant_cli, book, scenarios, "--risk")
    client.wait_for_workers(3, timeout=60)


def test_the_shell_command_writes_the_command_lines_bytes(client, cluster_book, brevant_cli,
                                                         tmp_path):
    from conftest import run_module

    book, scenarios = cluster_book
    completed = run_module("--scheduler", client.scheduler.address, "--portfolio", str(book),
                           "--scenarios", str(scenarios), *record_options(CLUSTER_RECORD),
                           "--chunk-rows", "40")
    assert completed.returncode == 1
    assert completed.stdout.decode() == cluster_command_line(brevant_cli, book, scenarios)
    bad = tmp_path / "bad.csv"
    bad.write_text("scenario,X\nup,0.9\n")
    completed = run_module("--scheduler", client.scheduler.address, "--portfolio", str(book),
                           "--scenarios", str(bad))
    assert completed.returncode == 1
    assert completed.stderr.decode().endswith(
        f'{bad}: row 1, column X: "0.9" is no shift (+v or -v adds, *v multiplies, =v sets)\n')
    assert run_module("--scheduler", client.scheduler.address, "--file", str(book),
                      "--scenarios", str(scenarios)).returncode == 2


def test_the_totals_and_a_term_structure_draw_with_matplotlib(files, tmp_path):
    matplotlib = pytest.importorskip("matplotlib")
    matplotlib.use("Agg")
    book, scenarios = files
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", brevant.DomainWarning)
        totals = brevant.scenarios(book, scenarios, brevant.Record(**QUARTERLY)).totals()
    axes = totals.plot()
    assert [bar.get_height() for bar in axes.patches] == list(totals["pnl"])
    assert axes.get_ylabel() == "P&L (currency)"
    curve = brevant.term_structure([0.5, 1, 2, 5])
    spread, probability = curve.plot()
    assert list(spread.lines[0].get_ydata()) == list(curve.spread_bp)
    assert spread.get_xlabel() == "T (years)" and spread.get_ylabel() == "spread (bp)"
    assert probability.get_ylabel() == "Q (probability)"
    spread.figure.savefig(tmp_path / "curve.png")
    assert (tmp_path / "curve.png").stat().st_size > 0


def test_without_matplotlib_a_plot_says_what_to_install(monkeypatch):
    import builtins

    real_import = builtins.__import__

    def no_matplotlib(name, *arguments, **keywords):
        if name.startswith("matplotlib"):
            raise ImportError("no matplotlib here")
        return real_import(name, *arguments, **keywords)

    monkeypatch.setattr(builtins, "__import__", no_matplotlib)
    with pytest.raises(ImportError, match="install Debian's python3-matplotlib"):
        brevant.term_structure([1.0]).plot()


def test_progress_is_shown_on_standard_error_or_handed_to_a_callable(files, capsys):
    book, scenarios = files
    heard = []
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", brevant.DomainWarning)
        frame = brevant.scenarios(book, scenarios, brevant.Record(**QUARTERLY),
                                  progress=heard.append)
        assert heard and heard[-1] == 4 and heard == sorted(heard)
        brevant.portfolio(book, record=brevant.Record(**QUARTERLY), risk=True, progress=True)
    assert capsys.readouterr().err.endswith("rows done 4\n")
    assert len(frame) == 13

    def stop(rows):
        raise RuntimeError("enough")

    with pytest.raises(RuntimeError, match="enough"):
        brevant.portfolio(book, record=brevant.Record(**QUARTERLY), progress=stop)
    with pytest.raises(TypeError):
        brevant.portfolio(book, progress="yes")
