"""brevant.distributed on a real Dask cluster on the loopback address: the
report byte for byte against brevant-cli --file, with a worker killed mid-run,
from the command line, and with the scheduler gone."""

import errno
import io
import math
import os
import re
import select
import signal
import subprocess
import sys
import time
import warnings

import dask
import distributed
import numpy as np
import pytest

import brevant
import brevant.distributed
from conftest import (MIXED_BATCH_RECORD, VALUES_WRITTEN, KillingOutput,
                      assert_gives_up_waiting_for_workers, record_options, run_module,
                      run_program, write_mixed_batch)

MIXED_LINES = 2000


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
    ({"chunk_lines": 2**31}, ValueError),
    ({"chunks_in_flight": 0}, ValueError),
    ({"wait_for_workers": -1}, ValueError),
    ({"wait_for_workers": math.inf}, ValueError),
    ({"wait_for_workers": "1"}, TypeError),
    ({"path": "missing.txt"}, FileNotFoundError),
])
def test_wrong_arguments_are_refused_before_any_work(client, mixed_batch, tmp_path, monkeypatch,
                                                     arguments, error):
    monkeypatch.chdir(tmp_path)
    call = {"path": mixed_batch[0], "client": client, "out": io.StringIO(), **arguments}
    with pytest.raises(error):
        brevant.distributed.value_file(**call)
    assert call["out"].getvalue() == ""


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
        f'brevant.distributed: cannot read "{missing}": No such file or directory\n')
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


def test_steps_reach_the_cluster_as_brevant_cli_takes_them(client, tmp_path, brevant_cli):
    path = tmp_path / "data.txt"
    path.write_text("0.5,5,1.4,-0.25\n1,6,1.2,0.1\n2,4,1.3,0\n")
    expected = run_program(brevant_cli, "--steps", "61", "--file", str(path)).stdout.decode()
    out = io.StringIO()
    brevant.distributed.value_file(path, client, out, chunk_lines=2, steps=61)
    assert out.getvalue() == expected
    completed = run_module("--scheduler", client.scheduler.address, "--steps", "61", "--file",
                           str(path))
    assert (completed.returncode, completed.stdout.decode()) == (0, expected)
    assert run_module("--scheduler", client.scheduler.address, "--steps", "0", "--file",
                      str(path)).returncode == 2


def test_scheduler_gone_ends_the_run_with_a_clear_error(tmp_path):
    scheduler_file = tmp_path / "scheduler.json"
    started = []

    def start(*arguments):
        process = subprocess.Popen([sys.executable, "-m", *arguments], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        started.append(process)
        return process

    # Lines of 2,600 payment dates each, one per chunk: the run outlasts the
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
                                address, "--file", str(path), "--chunk-lines", "1",
                                "--payments-per-year", "520"],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, bufsize=0)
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


def test_chunk_lines_takes_any_integer_type(client, tmp_path, brevant_cli):
    path = tmp_path / "three.txt"
    path.write_text("0.5,5,1.4,-0.25\n1,6,1.4,-0.25\n0.5,5\n")
    out = io.StringIO()
    assert brevant.distributed.value_file(path, client, out, chunk_lines=np.int64(2)) == 3
    assert out.getvalue() == run_program(brevant_cli, "--file", str(path)).stdout.decode()


# Run against no scheduler at all: each is refused before any connection.
NOWHERE = ["--scheduler", "tcp://127.0.0.1:1", "--file", "data.txt"]


@pytest.mark.parametrize("option, value, problem", [
    ("--chunk-lines", "2147483648", "is not a whole number from 1 to 100000"),
    ("--chunk-lines", "1000000000000", "is not a whole number from 1 to 100000"),
    ("--chunk-lines", "18446744073709551616", "is not a whole number from 1 to 100000"),
    ("--connect-timeout", "nan", "is not a finite number of seconds above 0"),
    ("--connect-timeout", "inf", "is not a finite number of seconds above 0"),
    ("--connect-timeout", "1e400", "is out of range"),
    ("--connect-timeout", "-1", "is not a finite number of seconds above 0"),
    ("--wait-for-workers", "-1", "is not a finite number of seconds from 0"),
    ("--rho", "one", "is not a number"),
])
def test_a_bad_value_is_one_line_naming_the_option_and_status_2(option, value, problem):
    completed = run_module(*NOWHERE, option, value)
    assert (completed.returncode, completed.stdout) == (2, b"")
    assert completed.stderr.decode() == f'brevant.distributed: {option}: "{value}" {problem}\n'


@pytest.mark.parametrize("address, status, beginning", [
    ("nonsense", 2, '--scheduler: "nonsense" is not a scheduler address ('),
    ("foo://127.0.0.1:1", 2, '--scheduler: "foo://127.0.0.1:1" is not a scheduler address ('),
    ("", 2, '--scheduler: "" is not a scheduler address ('),
    # TLS without its certificates: the client fails as it starts.
    ("tls://127.0.0.1:1", 1, "cannot reach the scheduler at tls://127.0.0.1:1: "),
])
def test_an_address_dask_cannot_use_is_told_at_once(address, status, beginning):
    started = time.monotonic()
    # Closing the half-made client of such an address took twice this.
    completed = run_module("--scheduler", address, "--file", "data.txt",
                           "--connect-timeout", "30")
    assert time.monotonic() - started < 30
    assert (completed.returncode, completed.stdout) == (status, b"")
    told = completed.stderr.decode()
    assert told.startswith(f"brevant.distributed: {beginning}")
    assert told.count("\n") == 1, told


@pytest.mark.parametrize("arguments, redirection, reason", [
    (NOWHERE, ">&-", errno.EBADF),
    (["--help"], ">/dev/full", errno.ENOSPC),
    (["--scheduler", "tcp://127.0.0.1:1", "--file", "x", "--help"], ">/dev/full", errno.ENOSPC),
], ids=["standard output closed", "help into a full disk", "help among other options"])
def test_standard_output_that_cannot_be_written_is_one_line_and_status_1(arguments, redirection,
                                                                           reason):
    completed = subprocess.run(
        ["sh", "-c", f'exec "$@" {redirection}', "sh", sys.executable, "-m", "brevant.distributed",
         *arguments], capture_output=True, timeout=120)
    assert completed.returncode == 1
    assert completed.stderr.decode() == (
        f"brevant.distributed: cannot write standard output: {os.strerror(reason)}\n")


def test_with_no_worker_the_run_says_it_waits_and_stops_after_the_wait(cluster_without_workers,
                                                                       tmp_path):
    path = tmp_path / "one.txt"
    path.write_text("0.5,5,1.4,-0.25\n")
    assert_gives_up_waiting_for_workers(cluster_without_workers.scheduler_address,
                                        "--file", str(path))
    with distributed.Client(cluster_without_workers, set_as_default=False) as client:
        with pytest.raises(brevant.distributed.NoWorkers):
            brevant.distributed.value_file(path, client, io.StringIO(), wait_for_workers=0.2)


def test_workers_that_cannot_import_brevant_are_told_plainly(cluster_without_workers, tmp_path):
    path = tmp_path / "one.txt"
    path.write_text("0.5,5,1.4,-0.25\n")
    address = cluster_without_workers.scheduler_address
    environment = {name: value for name, value in os.environ.items() if name != "PYTHONPATH"}
    worker = subprocess.Popen([sys.executable, "-m", "distributed.cli.dask_worker", address,
                               "--nthreads", "1", "--no-dashboard", "--no-nanny"],
                              env=environment, cwd=tmp_path, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    try:
        with distributed.Client(cluster_without_workers, set_as_default=False) as watcher:
            watcher.wait_for_workers(1, timeout=60)
        completed = run_module("--scheduler", address, "--file", str(path), timeout=120)
    finally:
        worker.kill()
        worker.wait()
    assert (completed.returncode, completed.stdout) == (1, b"")
    assert completed.stderr.decode() == (
        "brevant.distributed: the workers cannot import brevant (No module named 'brevant'); "
        "the package must be on their Python path; the report is complete up to line 0 only\n")


@pytest.fixture(scope="module")
def long_lines(tmp_path_factory):
    # 260 payment dates a line: each line, one chunk, outlasts what the test
    # does meanwhile.
    path = tmp_path_factory.mktemp("long") / "long.txt"
    path.write_text("5,5,1.4,-0.25\n" * 400)
    return path


def test_a_chunk_whose_workers_all_died_says_how_far_the_report_got(long_lines):
    with dask.config.set({"distributed.scheduler.allowed-failures": 0}):
        with distributed.LocalCluster(n_workers=1, threads_per_worker=1, processes=True,
                                      host="127.0.0.1", dashboard_address=None) as cluster:
            with distributed.Client(cluster, set_as_default=False) as watcher:
                watcher.wait_for_workers(1, timeout=60)
                run = subprocess.Popen([sys.executable, "-m", "brevant.distributed",
                                        "--scheduler", cluster.scheduler_address, "--file",
                                        str(long_lines), "--chunk-lines", "1"],
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                       bufsize=0)
                try:
                    first = run.stdout.readline()
                    (worker, pid), = watcher.run(os.getpid).items()
                    deadline = time.monotonic() + 60
                    while not watcher.processing().get(worker) and time.monotonic() < deadline:
                        time.sleep(0.01)
                    os.kill(pid, signal.SIGKILL)
                    rest, told = run.communicate(timeout=120)
                finally:
                    if run.poll() is None:
                        run.kill()
                        run.wait()
    assert first.startswith(b"-0.250000\t5.000000\t5.000000\t")
    assert run.returncode == 1
    written = 1 + rest.count(b"\n")
    found = re.fullmatch(r"brevant\.distributed: every worker that took line (\d+) died; "
                         r"the report is complete up to line (\d+) only\n", told.decode())
    assert found, told
    assert (int(found[1]), int(found[2])) == (written + 1, written)


def test_ctrl_c_ends_the_run_with_status_130_saying_how_far_it_got(client, long_lines):
    # 2,600 dates a line: the interrupt comes while the next lines are still
    # being valued, however fast the valuation.
    run = subprocess.Popen([sys.executable, "-m", "brevant.distributed", "--scheduler",
                            client.scheduler.address, "--file", str(long_lines),
                            "--chunk-lines", "1", "--payments-per-year", "520"],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, bufsize=0)
    try:
        # Unbuffered: a buffered readline would hold lines that communicate
        # never sees.
        first = run.stdout.readline()
        run.send_signal(signal.SIGINT)
        rest, told = run.communicate(timeout=60)
    finally:
        if run.poll() is None:
            run.kill()
            run.wait()
    assert first and run.returncode == 130
    written = 1 + rest.count(b"\n")
    assert written < 400
    assert told.decode() == (
        f"brevant.distributed: interrupted; the report is complete up to line {written} only\n")


def test_lines_written_one_at_a_time_are_each_answered_before_the_next(client, brevant_cli):
    lines = [b"0.5,5,1.4,-0.25\n", b"1,6,1.4,-0.25\n", b"0.5,5\n"]
    expected = subprocess.run([brevant_cli, "--file", "-"], input=b"".join(lines),
                              capture_output=True, timeout=60).stdout.splitlines(keepends=True)
    run = subprocess.Popen([sys.executable, "-m", "brevant.distributed", "--scheduler",
                            client.scheduler.address, "--file", "-"], stdin=subprocess.PIPE,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    answers = []
    try:
        for line in lines:
            run.stdin.write(line)
            run.stdin.flush()
            readable, _, _ = select.select([run.stdout], [], [], 60)
            assert readable, f"no answer to {line!r} within a minute"
            answers.append(run.stdout.readline())
        run.stdin.close()
        assert run.wait(timeout=60) == 0
    finally:
        if run.poll() is None:
            run.kill()
            run.wait()
    assert answers == expected


def test_command_line_warns_one_line_each_as_brevant_cli_does(client, tmp_path, brevant_cli):
    path = tmp_path / "outside.txt"
    path.write_text("1,5,0.9,-0.25\n1,5,1.4,2\n1,5,0.9,-0.25\n")
    expected = run_program(brevant_cli, "--sigma", "-0.2", "--file", str(path))
    completed = run_module("--scheduler", client.scheduler.address, "--file", str(path),
                           "--sigma", "-0.2", "--chunk-lines", "1")
    assert (completed.returncode, completed.stdout) == (0, expected.stdout)
    assert completed.stderr.decode().replace("brevant.distributed: ", "brevant-cli: ") == (
        expected.stderr.decode())


class RetiringOutput(io.StringIO):
    """Takes every worker away at the first write."""

    def __init__(self, cluster):
        super().__init__()
        self.cluster = cluster

    def write(self, text):
        if not self.getvalue():
            self.cluster.scale(0)
        return super().write(text)


def test_a_run_whose_workers_all_left_stops_after_the_wait(long_lines):
    with distributed.LocalCluster(n_workers=1, threads_per_worker=1, processes=False,
                                  protocol="tcp", host="127.0.0.1",
                                  dashboard_address=None) as cluster:
        with distributed.Client(cluster, set_as_default=False) as client:
            out = RetiringOutput(cluster)
            with pytest.raises(brevant.distributed.NoWorkers) as failure:
                brevant.distributed.value_file(long_lines, client, out, chunk_lines=1,
                                               chunks_in_flight=2, wait_for_workers=1)
    written = out.getvalue().count("\n")
    assert str(failure.value) == (
        f"no worker has been at the scheduler at {cluster.scheduler_address} for 1 s; "
        f"the report is complete up to line {written} only")


@pytest.mark.parametrize("name", [b"nope\xff.txt", b""], ids=["not UTF-8", "empty"])
def test_a_path_of_any_bytes_is_told_as_brevant_cli_tells_it(client, tmp_path, brevant_cli, name):
    expected = subprocess.run([brevant_cli, "--file", name], cwd=tmp_path, capture_output=True,
                              timeout=60)
    completed = subprocess.run([sys.executable, "-m", "brevant.distributed", "--scheduler",
                                client.scheduler.address, "--file", name], cwd=tmp_path,
                               capture_output=True, timeout=120)
    assert (completed.returncode, completed.stdout) == (expected.returncode, b"") == (1, b"")
    assert completed.stderr.replace(b"brevant.distributed: ", b"brevant-cli: ") == expected.stderr


class InterruptedInADestructor:
    """Ctrl-C arriving while Python runs a destructor, as Dask's run on the
    main thread: its KeyboardInterrupt is lost there."""

    def __del__(self):
        os.kill(os.getpid(), signal.SIGINT)
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:  # the handler runs in here
            pass


class DestructorInterruptedOutput(io.StringIO):
    """An output whose first write drops an object interrupted in its destructor."""

    def write(self, text):
        if not self.getvalue():
            InterruptedInADestructor()
        return super().write(text)


@pytest.mark.parametrize("call", ["value_file", "portfolio"])
def test_a_ctrl_c_lost_in_a_destructor_still_ends_the_run(client, long_lines, tmp_path, call):
    book = tmp_path / "book.csv"
    book.write_text("T\n" + "30\n" * 400)
    start = time.monotonic()
    with pytest.raises(KeyboardInterrupt):
        if call == "value_file":
            brevant.distributed.value_file(long_lines, client, DestructorInterruptedOutput(),
                                           brevant.Record(paymentsPerYear=2600), chunk_lines=1)
        else:
            brevant.distributed.portfolio(book, client, DestructorInterruptedOutput(), risk=True,
                                          chunk_rows=1)
    # Without the interrupt the run takes many minutes.
    assert time.monotonic() - start < 60
    assert signal.getsignal(signal.SIGINT) is signal.default_int_handler
