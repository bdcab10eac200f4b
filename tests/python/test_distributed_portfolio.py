"""brevant.distributed.portfolio on a real Dask cluster on the loopback
address: the CSV of brevant-cli --portfolio byte for byte in every mode, with
a worker killed mid-run, from a Dask DataFrame, and from the command line."""

import io
import random
import select
import signal
import subprocess
import sys
import time

import dask
import dask.dataframe as dd
import distributed
import numpy as np
import pandas as pd
import pytest

import brevant
import brevant.distributed
from conftest import (KillingOutput, assert_gives_up_waiting_for_workers, record_options,
                      run_module, run_program)

# One or two half-yearly dates a row keeps the book cheap.
RECORD = {"paymentsPerYear": 2.0, "sigma": 0.25}
ROWS = 240
MODES = {"values": [], "risk": ["--risk"], "sensitivities": ["--sensitivities"]}


@pytest.fixture(scope="module")
def book(tmp_path_factory):
    chooser = random.Random(41)
    path = tmp_path_factory.mktemp("book") / "book.csv"
    lines = ["id,T,X,C,rho,note"]
    for row in range(1, ROWS + 1):
        X = chooser.choice(["1.4", "1.2", "2", "", "1.3abc"])
        lines.append(f"bond {row},{chooser.choice(['0.5', '1'])},{X},"
                     f"{chooser.choice(['5', '6.5', ''])},{chooser.choice(['-0.25', '0.3'])},"
                     f"\"a, b\"")
    path.write_text("\n".join(lines) + "\n")
    return path


def command_line(brevant_cli, book, mode):
    completed = run_program(brevant_cli, *record_options(RECORD), "--portfolio", str(book),
                            *MODES[mode], allowed=(1,))
    return completed.stdout.decode()


@pytest.mark.parametrize("mode", MODES)
def test_the_cluster_writes_the_command_lines_csv(client, book, brevant_cli, mode):
    out = io.StringIO()
    written = brevant.distributed.portfolio(book, client, out, record=brevant.Record(**RECORD),
                                            chunk_rows=17, **{mode: True} if MODES[mode] else {})
    assert out.getvalue() == command_line(brevant_cli, book, mode)
    assert written.rows == ROWS
    assert written.failed_rows > 0


def test_a_worker_killed_mid_run_loses_and_repeats_nothing(client, book, brevant_cli):
    out = KillingOutput(client)
    brevant.distributed.portfolio(book, client, out, risk=True, record=brevant.Record(**RECORD),
                                  chunk_rows=10)
    assert out.killed is not None, "no worker was busy at the first write"
    assert out.getvalue() == command_line(brevant_cli, book, "risk")
    client.wait_for_workers(3, timeout=60)


def test_a_dask_dataframe_gives_brevant_portfolios_frame(client, book):
    given = pd.read_csv(book)
    expected = brevant.portfolio(given, risk=True, record=brevant.Record(**RECORD))
    frame = brevant.distributed.portfolio(dd.from_pandas(given, npartitions=5), client,
                                          risk=True, record=brevant.Record(**RECORD))
    found = frame.compute().reset_index(drop=True)
    pd.testing.assert_frame_equal(found, expected, check_exact=True)
    out = io.StringIO()
    brevant.distributed.portfolio(dd.from_pandas(given, npartitions=3), client, out,
                                  record=brevant.Record(**RECORD))
    assert out.getvalue().splitlines()[1:] == [
        line for line in brevant_values_lines(given)]


def brevant_values_lines(given):
    # The frame as pandas writes it, its missing values failing their rows.
    missing = [(int(row), column) for column, name in enumerate(given.columns)
               for row in np.flatnonzero(given[name].isna())]
    text = brevant._brevant.portfolio_of_text(
        given.to_csv(index=False, float_format=repr), brevant.Record(**RECORD)._values(),
        "value", missing=missing)[0].decode()
    return text.splitlines()[1:]


def test_the_shell_command_writes_the_csv_and_fails_with_bad_rows(client, book, brevant_cli,
                                                                  tmp_path):
    completed = subprocess.run(
        [sys.executable, "-m", "brevant.distributed", "--scheduler", client.scheduler.address,
         "--portfolio", str(book), "--risk", *record_options(RECORD), "--chunk-rows", "50"],
        capture_output=True, timeout=120)
    assert completed.returncode == 1
    assert completed.stdout.decode() == command_line(brevant_cli, book, "risk")
    empty = tmp_path / "empty.csv"
    empty.write_text("")
    completed = subprocess.run(
        [sys.executable, "-m", "brevant.distributed", "--scheduler", client.scheduler.address,
         "--portfolio", str(empty)], capture_output=True, timeout=120)
    assert completed.returncode == 1
    assert completed.stderr.decode().endswith("the portfolio has no header row\n")
    for wrong in (["--portfolio", str(book), "--file", str(book)], ["--risk", "--file", "x"]):
        assert subprocess.run([sys.executable, "-m", "brevant.distributed", "--scheduler",
                               client.scheduler.address, *wrong],
                              capture_output=True).returncode == 2


def test_rows_outside_the_model_warn_as_brevant_portfolio_warns_of_them(client, tmp_path):
    path = tmp_path / "warned.csv"
    path.write_text("id,X\n" + "".join(f"bond {row},{'0.9' if row % 3 else '1.4'}\n"
                                       for row in range(1, 41)))
    # omega has no column: it is told once, not in every chunk.
    record = {**RECORD, "omega": 1.5}
    with pytest.warns(brevant.DomainWarning) as local:
        brevant.portfolio(path, risk=True, record=brevant.Record(**record))
    expected = [str(warning.message) for warning in local]
    assert expected[0].startswith("row 1: X = 0.9 is outside the model's range X > 1")
    assert sum(message.startswith("omega = 1.5") for message in expected) == 1
    with pytest.warns(brevant.DomainWarning) as told:
        brevant.distributed.portfolio(path, client, io.StringIO(), risk=True,
                                      record=brevant.Record(**record), chunk_rows=7)
    assert [str(warning.message) for warning in told] == expected
    assert all(warning.filename == __file__ for warning in told)
    completed = subprocess.run(
        [sys.executable, "-m", "brevant.distributed", "--scheduler", client.scheduler.address,
         "--portfolio", str(path), "--risk", *record_options(record), "--chunk-rows", "7"],
        capture_output=True, timeout=120)
    assert completed.returncode == 0
    assert completed.stderr.decode().splitlines() == [
        f"brevant.distributed: {message}" for message in expected]


def test_with_no_worker_a_portfolio_waits_as_long_as_told(cluster_without_workers, book):
    assert_gives_up_waiting_for_workers(cluster_without_workers.scheduler_address,
                                        "--portfolio", str(book))
    with distributed.Client(cluster_without_workers, set_as_default=False) as client:
        with pytest.raises(brevant.distributed.NoWorkers):
            brevant.distributed.portfolio(book, client, io.StringIO(), wait_for_workers=0.2)


@pytest.fixture(scope="module")
def long_book(tmp_path_factory):
    # 260 payment dates a row: each row, one chunk, outlasts what the test
    # does meanwhile.
    path = tmp_path_factory.mktemp("long") / "long.csv"
    path.write_text("T\n" + "5\n" * 400)
    return path


def interrupted_portfolio(client, path, wait_for_rows=0.0):
    # 2,600 dates a row: the interrupt comes while the next rows are still
    # being valued, however fast the valuation. Standard output is read
    # unbuffered: a buffered readline reads ahead of the line, and what it
    # holds is never seen by communicate, which reads the pipe itself.
    run = subprocess.Popen([sys.executable, "-m", "brevant.distributed", "--scheduler",
                            client.scheduler.address, "--portfolio", str(path), "--risk",
                            "--chunk-rows", "1", "--payments-per-year", "520"],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, bufsize=0)
    try:
        select.select([run.stdout], [], [], 60)
        time.sleep(wait_for_rows)
        header = run.stdout.readline()
        first = run.stdout.readline()
        run.send_signal(signal.SIGINT)
        rest, told = run.communicate(timeout=60)
    finally:
        if run.poll() is None:
            run.kill()
            run.wait()
    assert header.startswith(b"id,bond_price,") and first.startswith(b"1,")
    assert run.returncode == 130
    return 1 + rest.count(b"\n"), told.decode()


def test_ctrl_c_ends_a_portfolio_with_status_130_saying_how_far_it_got(client, long_book):
    written, told = interrupted_portfolio(client, long_book)
    assert written < 400
    assert told == (
        f"brevant.distributed: interrupted; the report is complete up to row {written} only\n")


def test_the_rows_told_after_ctrl_c_are_those_in_the_output(client, tmp_path):
    # Two cheap rows come out together before the signal: the count must
    # take in both, and the output must show both.
    path = tmp_path / "cheap_first.csv"
    path.write_text("T\n0.1\n0.1\n" + "5\n" * 100)
    written, told = interrupted_portfolio(client, path, wait_for_rows=1.0)
    assert 2 <= written < 100
    assert told == (
        f"brevant.distributed: interrupted; the report is complete up to row {written} only\n")


def test_a_chunk_whose_workers_all_died_names_its_rows(long_book):
    with dask.config.set({"distributed.scheduler.allowed-failures": 0}):
        with distributed.LocalCluster(n_workers=1, threads_per_worker=1, processes=True,
                                      host="127.0.0.1", dashboard_address=None) as cluster:
            with distributed.Client(cluster, set_as_default=False) as watcher:
                watcher.wait_for_workers(1, timeout=60)
                out = KillingOutput(watcher)
                with pytest.raises(brevant.distributed.ChunkFailed) as failed:
                    brevant.distributed.portfolio(long_book, watcher, out, risk=True,
                                                  chunk_rows=1, chunks_in_flight=2)
    assert out.killed is not None, "no worker was busy at the first write"
    row = failed.value.first_line
    assert str(failed.value) == (f"every worker that took row {row} died; "
                                 f"the report is complete up to row {row - 1} only")
    assert out.getvalue().count("\n") == row  # the header and the rows before it


def cluster_and_command_line(client, brevant_cli, path, chunk_rows):
    """What the cluster writes of the file and returns, and what brevant-cli
    writes of it."""
    out = io.StringIO()
    written = brevant.distributed.portfolio(path, client, out, record=brevant.Record(**RECORD),
                                            chunk_rows=chunk_rows)
    expected = run_program(brevant_cli, *record_options(RECORD), "--portfolio", str(path),
                           allowed=(0, 1)).stdout.decode()
    return out.getvalue(), written, expected


def test_a_row_too_long_to_keep_keeps_its_place_and_message(client, tmp_path, brevant_cli):
    path = tmp_path / "wide.csv"
    path.write_text("id,T,note\nshort,0.5,a\nwide,0.5," + "n" * (1 << 20) + "\nlast,1,b\n")
    out, written, expected = cluster_and_command_line(client, brevant_cli, path, chunk_rows=2)
    assert "wide,,,,,,,row 2 is longer than 1048576 characters\n" in expected
    assert out == expected
    assert written == (3, 1)


def test_a_quote_left_open_fails_its_row_as_the_command_line_fails_it(client, tmp_path,
                                                                    brevant_cli):
    path = tmp_path / "open.csv"
    path.write_text('id,T\nA,0.5\nB,"1\nC,2\n')
    out, written, expected = cluster_and_command_line(client, brevant_cli, path, chunk_rows=1)
    assert "B,,,,,,,row 2: a quoted cell is not closed" in expected
    assert out == expected
    assert written == (2, 1)


def test_a_byte_order_mark_and_snake_case_names_are_read_as_the_command_line_reads_them(
        client, tmp_path, brevant_cli):
    path = tmp_path / "marked.csv"
    path.write_bytes(b"\xef\xbb\xbfT, payments_per_year ,Coupon\n1,4,3\n5,1,3\n")
    out, written, expected = cluster_and_command_line(client, brevant_cli, path, chunk_rows=1)
    assert out == expected
    assert written == (2, 0)
    unmarked = tmp_path / "plain.csv"
    unmarked.write_text("T,paymentsPerYear\n1,4\n5,1\n")
    assert expected == run_program(brevant_cli, *record_options(RECORD), "--portfolio",
                                   str(unmarked)).stdout.decode()


IMPLIED_BOOK = "id,T,spread_bp,omega\nA,5,100,\nB,1,wide,\nC,2,9999,\n,10,250,0.5\n"


def test_implied_values_and_steps_on_the_cluster_are_the_command_lines(client, tmp_path,
                                                                      brevant_cli):
    path = tmp_path / "implied.csv"
    path.write_text(IMPLIED_BOOK)
    arguments = ["--portfolio", str(path), "--implied", "X", "--from", "spread_bp",
                 "--steps", "50", *record_options(RECORD)]
    expected = run_program(brevant_cli, *arguments, allowed=(1,))
    out = io.StringIO()
    written = brevant.distributed.portfolio(path, client, out, implied="X", quote="spread_bp",
                                            steps=50, record=brevant.Record(**RECORD),
                                            chunk_rows=1)
    assert out.getvalue() == expected.stdout.decode()
    assert written == (4, 2)
    completed = run_module("--scheduler", client.scheduler.address, *arguments,
                           "--chunk-rows", "2")
    assert completed.returncode == 1
    assert completed.stdout == expected.stdout
    # The failed rows are told as brevant-cli tells them.
    assert completed.stderr.decode() == expected.stderr.decode().replace(
        "brevant-cli:", "brevant.distributed:")
    assert completed.stderr.decode().endswith(
        "brevant.distributed: 2 of 4 rows failed; their messages are in the error column\n")
    steps = run_module("--scheduler", client.scheduler.address, "--portfolio", str(book_of(
        tmp_path)), "--risk", "--steps", "50")
    assert steps.returncode == 0
    assert steps.stdout == run_program(brevant_cli, "--portfolio", str(book_of(tmp_path)),
                                       "--risk", "--steps", "50").stdout


def book_of(tmp_path):
    path = tmp_path / "plain.csv"
    path.write_text("id,T,X\nA,0.5,1.4\nB,1,1.2\n")
    return path


@pytest.mark.parametrize("wrong, told", [
    (["--implied", "Y", "--from", "spread_bp"],
     '--implied: "Y" is not a field a quote implies (X, sigma or omega)'),
    (["--implied", "X", "--from", "foo"],
     '--from: "foo" is not a quantity (spread_bp, default_probability, risky_zero_price, '
     'bond_price, clean_price, yield or z_spread_bp)'),
    (["--implied", "omega", "--from", "default_probability"],
     "default_probability does not depend on omega, so it implies no omega"),
    (["--implied", "X"], "--implied and --from go together"),
    (["--implied", "X", "--from", "spread_bp", "--risk"],
     "--implied goes without --risk and --sensitivities"),
    (["--implied", "X", "--from", "spread_bp=3"],
     "--from takes no value with --portfolio: the quotes are the column spread_bp"),
])
def test_implied_options_that_make_no_search_are_usage_errors(client, tmp_path, wrong, told):
    completed = run_module("--scheduler", client.scheduler.address, "--portfolio",
                           str(book_of(tmp_path)), *wrong)
    assert completed.returncode == 2
    assert completed.stderr.decode() == f"brevant.distributed: {told}\n"


def test_a_pandas_frame_on_the_cluster_is_brevant_portfolios(client, tmp_path, brevant_cli):
    frame = pd.DataFrame({"id": [11, 12, 13, 14, 15], "T": [0.5, np.nan, 1.0, 2.0, 0.5],
                          "X": [1.4, 1.2, 1.3, 1.4, 1.25]},
                         index=pd.Index(list("vwxyz"), name="bond"))
    record = brevant.Record(**RECORD)
    for mode in ({}, {"risk": True}, {"sensitivities": True}):
        expected = brevant.portfolio(frame, record=record, **mode)
        found = brevant.distributed.portfolio(frame, client, record=record, chunk_rows=2,
                                              **mode).compute()
        pd.testing.assert_frame_equal(found, expected, check_exact=True)
        mapping = {name: frame[name].tolist() for name in frame}
        found = brevant.distributed.portfolio(mapping, client, record=record, chunk_rows=3,
                                              **mode).compute()
        pd.testing.assert_frame_equal(found, brevant.portfolio(mapping, record=record, **mode),
                                      check_exact=True)
    # With out, the CSV of the frame as pandas writes it: here without a
    # missing value, brevant-cli's of that file byte for byte.
    complete = frame.dropna()
    out = io.StringIO()
    written = brevant.distributed.portfolio(complete, client, out, risk=True, record=record,
                                            chunk_rows=2)
    path = tmp_path / "frame.csv"
    complete.to_csv(path, index=False)
    assert out.getvalue() == run_program(brevant_cli, "--portfolio", str(path), "--risk",
                                         *record_options(RECORD)).stdout.decode()
    assert written == (4, 0)
    # A row without a value keeps its place and number on the cluster as in
    # the local call.
    local = brevant.portfolio(frame, record=record)
    out = io.StringIO()
    brevant.distributed.portfolio(frame, client, out, record=record, chunk_rows=1)
    lines = out.getvalue().splitlines()[1:]
    assert [line.split(",")[0] for line in lines] == [str(i) for i in local["id"]]
    assert lines[1] == '12,,,,,,,"row 2, column T: missing value"'


def test_an_empty_line_of_a_one_column_file_is_a_row_on_the_cluster(client, tmp_path,
                                                                     brevant_cli):
    # Each chunk ends on such a row, which the worker must still read as one.
    path = tmp_path / "one_column.csv"
    path.write_text("T\n1\n\n2\n\n0.5\n")
    expected = run_program(brevant_cli, "--portfolio", str(path)).stdout.decode()
    assert expected.count("\n") == 6
    out = io.StringIO()
    assert brevant.distributed.portfolio(path, client, out, chunk_rows=2) == (5, 0)
    assert out.getvalue() == expected


def test_the_two_factor_method_on_the_cluster_is_brevant_portfolios(client, tmp_path,
                                                                     brevant_cli):
    path = tmp_path / "two_factor.csv"
    path.write_text("id,T,X\nA,0.5,1.4\nB,1,1.2\nC,2,1\n")
    given = pd.read_csv(path)
    expected = brevant.portfolio(given, risk=True, method="two-factor")
    frame = brevant.distributed.portfolio(dd.from_pandas(given, npartitions=2), client,
                                          risk=True, method="two-factor")
    pd.testing.assert_frame_equal(frame.compute().reset_index(drop=True), expected,
                                  check_exact=True)
    # Row C, X = 1, has no two-factor equation and fails in its error column.
    assert expected["error"][2].startswith("the two-factor method needs")
    arguments = ["--portfolio", str(path), "--method", "two-factor", "--tolerance", "1e-6"]
    cli = run_program(brevant_cli, *arguments, allowed=(1,))
    out = io.StringIO()
    written = brevant.distributed.portfolio(path, client, out, method="two-factor",
                                            tolerance=1e-6, chunk_rows=1)
    assert out.getvalue() == cli.stdout.decode()
    assert written == (3, 1)
    completed = run_module("--scheduler", client.scheduler.address, *arguments)
    assert (completed.returncode, completed.stdout) == (1, cli.stdout)


@pytest.mark.parametrize("wrong, told", [
    (["--method", "pde"], '--method: "pde" is neither series nor two-factor'),
    (["--method", "two-factor", "--steps", "50"], "--steps goes with --method series"),
    (["--tolerance", "1e-6"], "--tolerance goes with --method two-factor"),
    (["--method", "two-factor", "--tolerance", "1"],
     '--tolerance: "1" is not a number from 1e-08 to 0.01'),
])
def test_the_methods_options_are_usage_errors_in_brevant_clis_words(tmp_path, wrong, told):
    completed = run_module("--scheduler", "tcp://127.0.0.1:1", "--portfolio",
                           str(book_of(tmp_path)), *wrong)
    assert (completed.returncode, completed.stderr.decode()) == (2, f"brevant.distributed: {told}\n")
    completed = run_module("--scheduler", "tcp://127.0.0.1:1", "--file", "data.txt", "--method",
                           "two-factor")
    assert completed.stderr.decode() == \
        "brevant.distributed: --method two-factor goes with every mode but --file\n"
