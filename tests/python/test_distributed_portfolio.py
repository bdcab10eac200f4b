"""brevant.distributed.portfolio on a real Dask cluster on the loopback
address: the CSV of brevant-cli --portfolio byte for byte in every mode, with
a worker killed mid-run, from a Dask DataFrame, and from the command line."""

import io
import os
import random
import signal
import subprocess
import sys

import dask.dataframe as dd
import distributed
import pandas as pd
import pytest

import brevant
import brevant.distributed
from conftest import record_options, run_program

# One or two half-yearly dates a row keeps the book cheap.
RECORD = {"paymentsPerYear": 2.0, "sigma": 0.25}
ROWS = 240
MODES = {"values": [], "risk": ["--risk"], "sensitivities": ["--sensitivities"]}


@pytest.fixture(scope="module")
def client():
    with distributed.LocalCluster(n_workers=3, threads_per_worker=1, processes=True,
                                  host="127.0.0.1", dashboard_address=None) as cluster:
        with distributed.Client(cluster, set_as_default=False) as client:
            client.wait_for_workers(3, timeout=60)
            yield client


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


class KillingOutput(io.StringIO):
    """Kills a busy worker at the first write."""

    def __init__(self, client):
        super().__init__()
        self.client = client
        self.killed = None

    def write(self, text):
        if self.killed is None:
            pids = self.client.run(os.getpid)
            busy = [worker for worker, keys in self.client.processing().items() if keys]
            if busy:
                self.killed = busy[0]
                os.kill(pids[self.killed], signal.SIGKILL)
        return super().write(text)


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
    text = brevant._brevant.portfolio_of_text(
        given.to_csv(index=False, float_format=repr), brevant.Record(**RECORD)._values(),
        "value")[0].decode()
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
