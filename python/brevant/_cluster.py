"""What a run on a Dask cluster does for every kind of chunk (a batch file's
lines, a portfolio's rows): waiting for a worker, taking a chunk's result,
and telling how far the report got when the run fails."""

from __future__ import annotations

import contextlib
import math
import numbers
import operator
import signal
import sys
import threading
import time
from typing import Any

import distributed
from distributed.utils import CancelledError

# How often a wait for a chunk looks whether the scheduler and a worker are
# still there.
_POLL_SECONDS = 0.5


# Set by the command line's Ctrl-C: a KeyboardInterrupt raised while Dask
# runs a destructor is lost there, so the run also looks at this as it waits.
_interrupted = threading.Event()


# How many report writes are under way with their count: the command line's
# Ctrl-C waits meanwhile, so that how far the report got is told of exactly
# the lines written, never one more or one less; the run takes the interrupt
# up after.
_writes_under_way = 0


@contextlib.contextmanager
def _written_and_counted():
    global _writes_under_way
    _writes_under_way += 1
    try:
        yield
    finally:
        _writes_under_way -= 1


@contextlib.contextmanager
def _interrupts_remembered():
    """While a run waits on the cluster, on Python's main thread under
    Python's own Ctrl-C handler: Ctrl-C raises KeyboardInterrupt as it would
    and is remembered too, since one raised while Dask runs a destructor is
    lost there; the run's waits look at what is remembered, and report lines
    being written and counted hold it back. Elsewhere, or under a handler of
    the caller's, nothing changes."""
    if (threading.current_thread() is not threading.main_thread()
            or signal.getsignal(signal.SIGINT) is not signal.default_int_handler):
        yield
        return
    reported_otherwise = sys.unraisablehook

    def interrupt(signal_number, frame) -> None:
        _interrupted.set()
        if not _writes_under_way:
            raise KeyboardInterrupt

    def unraisable(failure) -> None:
        # Lost in a destructor, the interrupt is taken up by the run itself;
        # it is no failure to report.
        if not (issubclass(failure.exc_type, KeyboardInterrupt) and _interrupted.is_set()):
            reported_otherwise(failure)

    _interrupted.clear()
    previous = signal.signal(signal.SIGINT, interrupt)
    sys.unraisablehook = unraisable
    try:
        yield
    finally:
        signal.signal(signal.SIGINT, previous)
        sys.unraisablehook = reported_otherwise


def _stop_if_interrupted() -> None:
    if _interrupted.is_set():
        raise KeyboardInterrupt


class SchedulerLost(ConnectionError):
    """The Dask scheduler went away before the report was complete."""


class NoWorkers(TimeoutError):
    """The cluster had no worker for as long as the run was to wait for one."""


class ChunkFailed(RuntimeError):
    """A chunk of lines could not be valued: every worker that took it died,
    or its valuation failed on the worker (one that cannot import brevant,
    say; the worker's exception is the cause). first_line and last_line are
    the chunk's (its rows, for a portfolio); the report is complete up to the
    line before first_line.
    """

    def __init__(self, message: str, first_line: int, last_line: int):
        super().__init__(message)
        self.first_line = first_line
        self.last_line = last_line


def _scheduler_address(client: distributed.Client) -> str:
    try:
        return client.scheduler.address
    except AttributeError:
        return "the scheduler"


# What a chunk holds: a batch file's lines, or a portfolio's rows.
def _report_so_far(written: int, unit: str = "line") -> str:
    return f"the report is complete up to {unit} {written} only"


def _lines_named(first_line: int, last_line: int, unit: str = "line") -> str:
    if first_line == last_line:
        return f"{unit} {first_line}"
    return f"{unit}s {first_line} to {last_line}"


def _seconds(value: float) -> str:
    return f"{value:g} s"


def _has_workers(client: distributed.Client) -> bool:
    return bool(client.nthreads())


def _await_a_worker(client: distributed.Client, wait_for_workers: float) -> None:
    deadline = time.monotonic() + wait_for_workers
    while not _has_workers(client):
        if time.monotonic() >= deadline:
            raise NoWorkers(f"no worker joined the scheduler at {_scheduler_address(client)} "
                            f"within {_seconds(wait_for_workers)}")
        time.sleep(0.1)


def _chunk_failure(future: distributed.Future, failure: Exception, first_line: int,
                   last_line: int, unit: str = "line") -> ChunkFailed:
    lines = _lines_named(first_line, last_line, unit)
    if isinstance(failure, distributed.KilledWorker):
        text = f"every worker that took {lines} died"
    elif isinstance(failure, ImportError) and (failure.name or "").split(".")[0] == "brevant":
        text = (f"the workers cannot import brevant ({failure}); "
                "the package must be on their Python path")
    else:
        text = f"{lines} failed on a worker: {type(failure).__name__}: {failure}"
    return ChunkFailed(f"{text}; {_report_so_far(first_line - 1, unit)}", first_line, last_line)


def _chunk_result(client: distributed.Client, future: distributed.Future, first_line: int,
                  last_line: int, wait_for_workers: float | None, unit: str = "line"):
    workerless_since: float | None = None
    while True:
        _stop_if_interrupted()
        try:
            return future.result(timeout=_POLL_SECONDS)
        except distributed.TimeoutError:
            if client.status == "running":
                if wait_for_workers is not None:
                    if _has_workers(client):
                        workerless_since = None
                    elif workerless_since is None:
                        workerless_since = time.monotonic()
                    elif time.monotonic() - workerless_since >= wait_for_workers:
                        raise NoWorkers(
                            f"no worker has been at the scheduler at "
                            f"{_scheduler_address(client)} for {_seconds(wait_for_workers)}; "
                            f"{_report_so_far(first_line - 1, unit)}") from None
                continue
            error: Exception | None = None
        except CancelledError as cancelled:
            if client.status == "running":
                raise
            error = cancelled
        except Exception as failure:
            if future.status != "error":
                raise
            raise _chunk_failure(future, failure, first_line, last_line, unit) from failure
        raise SchedulerLost(
            f"lost the Dask scheduler at {_scheduler_address(client)}; "
            f"{_report_so_far(first_line - 1, unit)}") from error


def _check_count(name: str, value: Any, highest: int | None = None) -> int:
    # Any integer type, NumPy's included, but not bool.
    if isinstance(value, bool):
        raise TypeError(f"{name} must be an int, not bool")
    try:
        count = operator.index(value)
    except TypeError:
        raise TypeError(f"{name} must be an int, not {type(value).__name__}") from None
    if count < 1:
        raise ValueError(f"{name} must be at least 1, not {count}")
    if highest is not None and count > highest:
        raise ValueError(f"{name} must be at most {highest}, not {count}")
    return count


def _check_seconds(name: str, value: Any) -> float | None:
    if value is None:
        return None
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise TypeError(f"{name} must be a number of seconds or None, not {type(value).__name__}")
    seconds = float(value)
    if not (0 <= seconds < math.inf):
        raise ValueError(f"{name} must be a finite number of seconds from 0, not {value}")
    return seconds


# Named as brevant.distributed hands them on.
for _public in (SchedulerLost, NoWorkers, ChunkFailed):
    _public.__module__ = "brevant.distributed"
