"""brevant.distributed on a real Dask cluster on the loopback address: the
report byte for byte against brevant-cli --file, with a worker killed mid-run,
from the command line, and with the scheduler gone."""

import io
import os
import signal
import subprocess
import sys
import time
import warnings

import distributed
import pytest

import brevant
import brevant.distributed
from conftest import (MIXED_BATCH_RECORD, VALUES_WRITTEN, record_options, run_program,
                      write_mixed_batch)

MIXED_LINES = 2000


@pytest.fixture(scope="module")
def client():
    with distributed.LocalCluster(n_workers=3, threads_per_worker=1, processes=True,
                                  host="127.0.0.1", dashboard_address=None) as cluster:
        with distributed.Client(cluster, set_as_default=False) as client:
            client.wait_for_workers(3, timeout=60)
            yield client


@pytest.fixture(scope="module")
def mixed_batch(tmp_path_factory, brevant_cli):
    path = write_mixed_batch(tmp_path_factory.mktemp("batch") / "mixed.txt", MIXED_LINES, seed=29)
    report = run_program(brevant_cli, *record_options(MIXED_BATCH_RECORD), "--file",
                         str(path), allowed=VALUES_WRITTEN).stdout.decode()
    assert report.count("\n") == MIXED_LINES
    return path, report


@pytest.mark.parametrize("chunking", [{}, {"chunk_lines": 37, "chunks_in_flight": 2}],
                         ids=["default chunks", "small chunks, two in flight"])
def test_cluster_report_is_the_command_lines(client, mixed_batch, chunking):
    path, expected = mixed_batch
    out = io.StringIO()
    # The mixed file's lines without a payment date have no par principal.
    with pytest.raises(brevant.NoParPrincipal, match=r"^line \d+: P = "):
        brevant.distributed.value_file(path, client, out, brevant.Record(**MIXED_BATCH_RECORD),
                                       **chunking)
    assert out.getvalue() == expected


@pytest.mark.parametrize("arguments, error", [
    ({"client": "tcp://127.0.0.1:8786"}, TypeError),
    ({"record": {"T": 1}}, TypeError),
    ({"chunk_lines": 2.5}, TypeError),
    ({"chunk_lines": 0}, ValueError),
    ({"chunks_in_flight": 0}, ValueError),
    ({"path": "missing.txt"}, FileNotFoundError),
])
def test_wrong_arguments_are_refused_before_any_work(client, mixed_batch, tmp_path, monkeypatch,
                                                     arguments, error):
    monkeypatch.chdir(tmp_path)
    call = {"path": mixed_batch[0], "client": client, "out": io.StringIO(), **arguments}
    with pytest.raises(error):
        brevant.distributed.value_file(**call)
    assert call["out"].getvalue() == ""


class KillingOutput(io.StringIO):
    """Kills a worker that is valuing a chunk at the first write."""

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


def test_a_worker_killed_mid_run_loses_and_repeats_nothing(client, mixed_batch):
    path, expected = mixed_batch
    out = KillingOutput(client)
    with pytest.raises(brevant.NoParPrincipal):
        brevant.distributed.value_file(path, client, out, brevant.Record(**MIXED_BATCH_RECORD),
                                       chunk_lines=60, chunks_in_flight=9)
    assert out.killed is not None, "no worker was busy at the first write"
    assert out.getvalue() == expected
    # The nanny brings a fresh worker in its place.
    client.wait_for_workers(3, timeout=60)
    assert out.killed not in client.scheduler_info()["workers"]


@pytest.mark.parametrize("content", [
    "1,5,0.9,-0.25\n1,5,1.4,2\n0.5,5,1.4,-0.25\n",
    # Off the payment grid, and a field that is no number.
    "0.51,5,1.4,-0.25\n1,5,l.2,-0.25\n1,5,0.9,2\n",
], ids=["outside the model", "every kind of warning"])
def test_fields_outside_the_model_warn_as_the_command_line_does(client, tmp_path, brevant_cli,
                                                                content):
    path = tmp_path / "outside.txt"
    path.write_text(content)
    completed = run_program(brevant_cli, "--sigma", "-0.2", "--file", str(path))
    told = [line.removeprefix("brevant-cli: ") for line in completed.stderr.decode().splitlines()]
    out = io.StringIO()
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        brevant.distributed.value_file(path, client, out, brevant.Record(sigma=-0.2),
                                       chunk_lines=1)
    assert out.getvalue() == completed.stdout.decode()
    assert [str(w.message) for w in caught if w.category is brevant.DomainWarning] == told
    assert all(w.filename == __file__ for w in caught)


def run_module(*arguments, stdin=None, timeout=120):
    return subprocess.run([sys.executable, "-m", "brevant.distributed", *arguments],
                          input=stdin, capture_output=True, timeout=timeout)


def test_command_line_writes_the_report_and_says_what_fails(client, mixed_batch, tmp_path,
                                                            brevant_cli):
    path, expected = mixed_batch
    address = client.scheduler.address
    completed = run_module("--scheduler", address, "--file", str(path),
                           *record_options(MIXED_BATCH_RECORD), "--chunk-lines", "250")
    assert (completed.returncode, completed.stdout.decode()) == (1, expected)
    assert "is no par principal" in completed.stderr.decode()
    head = b"".join(path.read_bytes().splitlines(keepends=True)[:40])
    completed = run_module("--scheduler", address, "--file", "-", stdin=head)
    assert completed.stdout == subprocess.run([brevant_cli, "--file", "-"], input=head,
                                              capture_output=True).stdout
    missing = tmp_path / "missing.txt"
    completed = run_module("--scheduler", address, "--file", str(missing))
    assert (completed.returncode, completed.stdout) == (1, b"")
    assert completed.stderr.decode().endswith(
        f"brevant.distributed: cannot read {missing}: No such file or directory\n")
    refused = tmp_path / "refused.txt"
    refused.write_text("0.5,5\n5000,5\n")
    completed = run_module("--scheduler", address, "--file", str(refused))
    assert completed.returncode == 1
    assert completed.stdout.decode().count("\n") == 2
    assert "brevant.distributed: line 2: A schedule of 260000 payment dates" in (
        completed.stderr.decode())
    for wrong in (["--file", str(path)], ["--scheduler", address, "--file", str(path),
                                          "--rho", "one"]):
        assert run_module(*wrong).returncode == 2


def test_scheduler_gone_ends_the_run_with_a_clear_error(tmp_path):
    scheduler_file = tmp_path / "scheduler.json"
    started = []

    def start(*arguments):
        process = subprocess.Popen([sys.executable, "-m", *arguments], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        started.append(process)
        return process

    # Lines of 260 payment dates each, one per chunk: the run outlasts the
    # scheduler by far.
    path = tmp_path / "long.txt"
    path.write_text("5,5,1.4,-0.25\n" * 200)
    try:
        scheduler = start("distributed.cli.dask_scheduler", "--host", "127.0.0.1", "--port", "0",
                          "--no-dashboard", "--scheduler-file", str(scheduler_file))
        deadline = time.monotonic() + 60
        while not scheduler_file.exists() and time.monotonic() < deadline:
            time.sleep(0.1)
        start("distributed.cli.dask_worker", "--scheduler-file", str(scheduler_file),
              "--nthreads", "1", "--no-dashboard", "--no-nanny")
        with distributed.Client(scheduler_file=str(scheduler_file), timeout=60,
                                set_as_default=False) as watcher:
            watcher.wait_for_workers(1, timeout=60)
            address = watcher.scheduler.address
        run = subprocess.Popen([sys.executable, "-m", "brevant.distributed", "--scheduler",
                                address, "--file", str(path), "--chunk-lines", "1"],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        started.append(run)
        first_line = run.stdout.readline()
        scheduler.kill()
        rest, stderr = run.communicate(timeout=60)
        assert first_line.startswith(b"-0.250000\t5.000000\t5.000000\t")
        assert run.returncode == 1
        assert rest.count(b"\n") < 199
        assert "brevant.distributed: lost the Dask scheduler at " + address in stderr.decode()
    finally:
        for process in started:
            if process.poll() is None:
                process.kill()
                process.wait()
