"""Fixtures shared by the brevant package's tests: the command lines the
package must agree with, batch files, and Dask clusters on the loopback
address."""

import io
import math
import os
import random
import signal
import subprocess
import sys
import threading
import time

import pytest


def _program(variable):
    path = os.environ.get(variable)
    if not path or not os.access(path, os.X_OK):
        pytest.fail(f"{variable} must name the built program")
    return path


@pytest.fixture(scope="session")
def brevant_cli():
    return _program("BREVANT_CLI")


@pytest.fixture(scope="session")
def ondrelle_cli():
    return _program("ONDRELLE_CLI")


# eta 0 and alpha = r: the short rate stays at 0.06.
CONSTANT_RATE = {"eta": 0.0, "alpha": 0.06, "r": 0.06, "beta": 1.0}


def first_passage(sigma, X, T, r=0.06):
    """The closed form of first passage at a constant rate r."""
    def N(x):
        return 0.5 * math.erfc(-x / math.sqrt(2.0))
    x = math.log(X)
    mu = r - 0.5 * sigma * sigma
    spread = sigma * math.sqrt(T)
    return N((-x - mu * T) / spread) + math.exp(-2.0 * mu * x / sigma ** 2) * N((-x + mu * T) / spread)


# brevant-cli exits 1 when a P it printed is no par principal; every value
# is still written whole, so the values can be compared all the same.
VALUES_WRITTEN = (0, 1)


def run_program(*arguments, check=True, allowed=(0,)):
    completed = subprocess.run(arguments, capture_output=True, timeout=120)
    if check and completed.returncode not in allowed:
        raise AssertionError(f"{arguments} failed: {completed.stderr.decode()}")
    return completed


def record_options(fields):
    """brevant-cli's options for a record's fields, numbers in round-trip form."""
    names = {"paymentsPerYear": "--payments-per-year"}
    options = []
    for name, value in fields.items():
        options += [names.get(name, f"--{name}"), repr(float(value))]
    return options


def write_mixed_batch(path, lines, seed):
    """A batch file of cheap bonds (one or two payment dates at two payments a
    year) whose lines leave fields out, hold text that is not a number, end
    in a carriage return, carry later fields or are empty, so that resolving
    each line depends on the lines before it."""
    chooser = random.Random(seed)
    maturities = ["0.5", "1", "0.5", " 0.5", "", "x", "0.25"]
    coupons = ["5", "6.5", "4e0", "", "+5"]
    ratios = ["1.4", "1.2", "2", "", "1.3abc"]
    correlations = ["-0.25", "0", "0.3", "", "-0.5"]
    with open(path, "w", newline="") as file:
        for _ in range(lines):
            shape = chooser.random()
            if shape < 0.03:
                file.write("\n")
                continue
            fields = [chooser.choice(maturities), chooser.choice(coupons),
                      chooser.choice(ratios), chooser.choice(correlations)]
            if shape < 0.2:
                fields = fields[:chooser.randint(1, 3)]
            elif shape < 0.3:
                fields.append("ignored,7")
            file.write(",".join(fields) + ("\r\n" if shape > 0.95 else "\n"))
    return path


# The record of the mixed batch files: two payments a year keeps every line
# cheap; the other fields move off the defaults.
MIXED_BATCH_RECORD = {"paymentsPerYear": 2.0, "sigma": 0.25, "omega": 0.4}


@pytest.fixture(scope="module")
def client():
    """A client of a cluster of three one-thread worker processes."""
    import distributed

    with distributed.LocalCluster(n_workers=3, threads_per_worker=1, processes=True,
                                  host="127.0.0.1", dashboard_address=None) as cluster:
        with distributed.Client(cluster, set_as_default=False) as client:
            client.wait_for_workers(3, timeout=60)
            yield client


@pytest.fixture
def cluster_without_workers():
    """A scheduler that no worker has joined."""
    import distributed

    with distributed.LocalCluster(n_workers=0, processes=False, protocol="tcp", host="127.0.0.1",
                                  dashboard_address=None) as cluster:
        yield cluster


def run_module(*arguments, stdin=None, timeout=120):
    """python3 -m brevant.distributed with the arguments, run to its end."""
    return subprocess.run([sys.executable, "-m", "brevant.distributed", *arguments],
                          input=stdin, capture_output=True, timeout=timeout)


class KillingOutput(io.StringIO):
    """Kills a worker that is valuing a chunk at the first write while one is."""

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


def assert_runs_beside_other_threads(call):
    """Runs call on a thread of its own while this one keeps running: a call
    that held the GIL would leave no room for this thread in the middle of
    it. Returns what call returned."""
    span = {}

    def timed():
        span["start"] = time.monotonic()
        span["result"] = call()
        span["end"] = time.monotonic()

    worker = threading.Thread(target=timed)
    seen = []
    worker.start()
    while worker.is_alive():
        seen.append(time.monotonic())
    worker.join()
    start, end = span["start"], span["end"]
    middle = [t for t in seen if start + (end - start) / 3 < t < end - (end - start) / 3]
    assert middle, f"no other thread ran during the {end - start:.3f} s of the call"
    return span["result"]


def assert_gives_up_waiting_for_workers(address, *arguments):
    """python3 -m brevant.distributed against a scheduler without workers:
    it says that it waits, then stops after --wait-for-workers 1."""
    completed = run_module("--scheduler", address, *arguments, "--wait-for-workers", "1",
                           timeout=60)
    assert (completed.returncode, completed.stdout) == (1, b"")
    assert completed.stderr.decode().splitlines() == [
        f"brevant.distributed: waiting for workers at {address} (at most 1 s)",
        f"brevant.distributed: no worker joined the scheduler at {address} within 1 s",
    ]
