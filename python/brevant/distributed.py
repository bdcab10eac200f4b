"""A batch file valued across a Dask cluster, with the report of ``brevant-cli --file``.

One pass on the client reads the file and resolves each line's T, C, X and
rho against the values the lines before it left, which is cheap and must go
in file order. The resolved lines then go to the workers in chunks; each
worker values its chunk with the engine on all of its cores and sends back
the chunk's report lines. The client writes them in file order as they come,
keeping a bounded number of chunks in flight, so memory does not grow with
the file. A worker that dies has its chunk valued again elsewhere by Dask;
since chunks are written only once, in order, no line is lost or repeated.

From a shell, against a running scheduler::

    python3 -m brevant.distributed --scheduler tcp://127.0.0.1:8786 --file data.txt
"""

from __future__ import annotations

import argparse
import collections
import contextlib
import logging
import sys
import uuid
from typing import Any, Sequence, TextIO

import distributed
from distributed.utils import CancelledError

from . import (
    NoParPrincipal, PathLike, Record, ScheduleRefused, _BatchWarnings, _FIELD_TABLE, _brevant,
    _line_failure, _path_of, _record_of,
)

__all__ = ["DEFAULT_CHUNK_LINES", "SchedulerLost", "value_file", "main"]

DEFAULT_CHUNK_LINES = 500

# How often a wait for a chunk looks whether the scheduler is still there.
_POLL_SECONDS = 0.5


class SchedulerLost(ConnectionError):
    """The Dask scheduler went away before the report was complete."""


def _value_chunk(first_line: int, records: Any, unread: Any = ()):
    # Runs on a worker: the chunk's report lines, its refused lines, its
    # lines whose P is no par principal and every warning of its lines.
    values, refused, no_par, told = _brevant.value_lines(first_line, records, unread)
    return _brevant.report_lines(records, values), refused, no_par, told


def _scheduler_address(client: distributed.Client) -> str:
    try:
        return client.scheduler.address
    except AttributeError:
        return "the scheduler"


def _chunk_result(client: distributed.Client, future: distributed.Future, last_line: int):
    while True:
        try:
            return future.result(timeout=_POLL_SECONDS)
        except distributed.TimeoutError:
            if client.status == "running":
                continue
            error: Exception | None = None
        except CancelledError as cancelled:
            if client.status == "running":
                raise
            error = cancelled
        raise SchedulerLost(
            f"lost the Dask scheduler at {_scheduler_address(client)}; "
            f"the report is complete up to line {last_line} only") from error


def _check_count(name: str, value: Any) -> None:
    if isinstance(value, bool) or not isinstance(value, int):
        raise TypeError(f"{name} must be an int, not {type(value).__name__}")
    if value < 1:
        raise ValueError(f"{name} must be at least 1, not {value}")


def value_file(path: PathLike, client: distributed.Client, out: TextIO,
               record: Record | None = None, chunk_lines: int = DEFAULT_CHUNK_LINES,
               chunks_in_flight: int | None = None) -> int:
    """Writes the report of the batch file at path to out, valued on client's cluster.

    The report is ``brevant-cli --file``'s, byte for byte, in file order,
    whatever the number of workers; out receives it a chunk at a time.
    Fields the file does not set come from record (the initial record when
    None). At most chunks_in_flight chunks of chunk_lines lines are on the
    cluster at once (by default twice the cluster's threads). Returns the
    number of lines written.

    Raises OSError when the file cannot be read (after writing the lines read
    before a failed read), ScheduleRefused after the whole report when a
    line's schedule was refused, otherwise NoParPrincipal after the whole
    report when a line's P is no par principal, and SchedulerLost when the
    scheduler goes away mid-run.
    """
    if not isinstance(client, distributed.Client):
        raise TypeError(f"client must be a distributed.Client, not {type(client).__name__}")
    if chunks_in_flight is None:
        chunks_in_flight = max(2, 2 * sum(client.nthreads().values()))
    _check_count("chunk_lines", chunk_lines)
    _check_count("chunks_in_flight", chunks_in_flight)
    record = _record_of(record, {})
    chunks = _brevant.ResolvedLineChunks(_path_of(path), record._values(), chunk_lines)
    batch_warnings = _BatchWarnings(record._values(), depth=1)
    run = uuid.uuid4().hex
    pending: collections.deque[tuple[int, distributed.Future]] = collections.deque()
    written = 0
    first_refusal: list[tuple[int, str]] = []
    refused_lines = 0
    first_no_par: list[tuple[int, str]] = []
    no_par_lines = 0
    read_error: OSError | None = None

    def write_oldest() -> None:
        nonlocal written, refused_lines, no_par_lines
        lines, future = pending.popleft()
        text, refused, no_par, outside = _chunk_result(client, future, written)
        batch_warnings.lines(outside, depth=2)
        out.write(text)
        written += lines
        if refused:
            refused_lines += len(refused)
            if not first_refusal:
                first_refusal.append(refused[0])
        if no_par:
            no_par_lines += len(no_par)
            if not first_no_par:
                first_no_par.append(no_par[0])

    try:
        index = 0
        while True:
            try:
                first_line, records, unread = next(chunks)
            except StopIteration:
                break
            except OSError as error:
                read_error = error
                break
            future = client.submit(_value_chunk, first_line, records, unread, pure=False,
                                   key=f"brevant-chunk-{run}-{index}")
            pending.append((len(records), future))
            index += 1
            while len(pending) >= chunks_in_flight:
                write_oldest()
        while pending:
            write_oldest()
    finally:
        chunks.close()
        for _, future in pending:
            with contextlib.suppress(Exception):  # the scheduler may be gone
                future.release()
    batch_warnings.close(depth=1)
    if read_error is not None:
        raise read_error
    if first_refusal:
        raise _line_failure(ScheduleRefused, first_refusal, count=refused_lines)
    if first_no_par:
        raise _line_failure(NoParPrincipal, first_no_par, count=no_par_lines)
    return written


def _number(text: str) -> float:
    value = _brevant.parse_number(text)
    if value is None:
        raise argparse.ArgumentTypeError(f"not a number: {text!r}")
    return value


def _whole_number(text: str) -> int:
    try:
        value = int(text)
    except ValueError:
        value = 0
    if value < 1:
        raise argparse.ArgumentTypeError(f"not a whole number of at least 1: {text!r}")
    return value


# The record's options and their help, as brevant-cli gives them.
_RECORD_OPTIONS = tuple((name, option, help_text) for name, option, help_text, _ in _FIELD_TABLE)


def _parser() -> argparse.ArgumentParser:
    parser = argparse.ArgumentParser(
        prog="python3 -m brevant.distributed", allow_abbrev=False,
        description="Values one bond per line of a batch file on a Dask cluster and writes "
                    "the report of brevant-cli --file to standard output.")
    parser.add_argument("--scheduler", required=True, metavar="ADDRESS",
                        help="the Dask scheduler, e.g. tcp://127.0.0.1:8786")
    parser.add_argument("--file", required=True, metavar="PATH",
                        help="the batch file (- for standard input)")
    parser.add_argument("--chunk-lines", type=_whole_number, default=DEFAULT_CHUNK_LINES,
                        metavar="N", help=f"lines per chunk sent to a worker ({DEFAULT_CHUNK_LINES})")
    parser.add_argument("--connect-timeout", type=float, default=10.0, metavar="SECONDS",
                        help="how long to try reaching the scheduler (10)")
    for field, option, help_text in _RECORD_OPTIONS:
        parser.add_argument(option, dest=field, type=_number, metavar="V", help=help_text)
    return parser


def main(arguments: Sequence[str] | None = None) -> int:
    """The command line: exit status 0, 1 when the run failed, 2 for a bad command line."""
    options = _parser().parse_args(arguments)
    program = "brevant.distributed"
    fields = {field: getattr(options, field) for field, _, _ in _RECORD_OPTIONS
              if getattr(options, field) is not None}
    record = Record(**fields)

    def fail(message: str) -> int:
        print(f"{program}: {message}", file=sys.stderr)
        return 1

    try:
        client = distributed.Client(options.scheduler, timeout=options.connect_timeout,
                                    set_as_default=False)
    except (OSError, ValueError) as error:
        return fail(f"cannot reach the scheduler at {options.scheduler}: {error}")
    try:
        path = "/dev/stdin" if options.file == "-" else options.file
        value_file(path, client, sys.stdout, record, chunk_lines=options.chunk_lines)
        sys.stdout.flush()
    except (ScheduleRefused, NoParPrincipal) as failure:
        return fail(str(failure))
    except SchedulerLost as lost:
        # Closing a client whose scheduler is gone logs its failed reconnects;
        # the one line above says all there is.
        logging.disable(logging.CRITICAL)
        return fail(str(lost))
    except BrokenPipeError:
        return fail("cannot write standard output")
    except OSError as error:
        if error.filename is None:
            return fail(f"cannot write standard output: {error.strerror or error}")
        return fail(f"cannot read {error.filename}: {error.strerror}")
    finally:
        try:
            client.close(timeout=2)
        except Exception:  # the scheduler may already be gone
            pass
    return 0


if __name__ == "__main__":
    # Run as brevant.distributed, not as __main__: the workers find the
    # chunk's valuation by its module's name.
    from brevant.distributed import main as _main

    sys.exit(_main())
