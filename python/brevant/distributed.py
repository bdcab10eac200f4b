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
import errno
import logging
import os
import sys
import uuid
import warnings
from typing import Any, Sequence, TextIO

import distributed

from . import _brevant
from ._arguments import (
    _FIELD_TABLE, DEFAULT_STEPS, DEFAULT_TOLERANCE, MOST_SERIES_STEPS, SERIES_METHOD, SERIES_STEPS,
    TWO_FACTOR_METHOD, _series_only, _series_steps,
)
from ._batch_warnings import _BatchWarnings
from ._cluster import (
    ChunkFailed, NoWorkers, SchedulerLost, _await_a_worker, _check_count, _check_seconds,
    _chunk_result, _interrupts_remembered, _report_so_far, _scheduler_address, _seconds,
    _stop_if_interrupted, _written_and_counted,
)
# Portfolios on the cluster, in every mode of brevant.portfolio.
from ._distributed_portfolio import (
    PortfolioWritten, _add_portfolio_options, _check_portfolio_options, _run_portfolio, portfolio,
)
from ._errors import DomainWarning, NoParPrincipal, ScheduleRefused
from ._paths import PathLike
from ._paths import path_argument as _path_of
from ._record import Record, _record_of
from ._valuation import _line_failure
from ._command_line import (
    EXIT_FAILURE, EXIT_INTERRUPTED, EXIT_USAGE, OneLineArgumentParser, UsageError,
    discard_standard_output, quoted, seconds, whole_number,
)
from ._paths import quoted_path

__all__ = [
    "DEFAULT_CHUNK_LINES", "MAX_CHUNK_LINES", "ChunkFailed", "NoWorkers", "SchedulerLost",
    "value_file", "portfolio", "main",
]

DEFAULT_CHUNK_LINES = 500
# A chunk is held whole on the client and on its worker.
MAX_CHUNK_LINES = 100_000



def _value_chunk(first_line: int, records: Any, unread: Any = (), steps: int = SERIES_STEPS):
    # Runs on a worker: the chunk's report lines, its refused lines, its
    # lines whose P is no par principal and every warning of its lines.
    values, refused, no_par, told = _brevant.value_lines(first_line, records, unread, steps)
    return _brevant.report_lines(records, values), refused, no_par, told


def value_file(path: PathLike, client: distributed.Client, out: TextIO,
               record: Record | None = None, chunk_lines: int = DEFAULT_CHUNK_LINES,
               chunks_in_flight: int | None = None,
               wait_for_workers: float | None = None, *, steps: int = DEFAULT_STEPS,
               method: str = SERIES_METHOD) -> int:
    """Writes the report of the batch file at path to out, valued on client's cluster.

    The report is ``brevant-cli --file``'s, byte for byte, in file order,
    whatever the number of workers; out receives it a chunk at a time.
    Fields the file does not set come from record (the initial record when
    None). At most chunks_in_flight chunks of chunk_lines lines (at most
    MAX_CHUNK_LINES) are on the cluster at once (by default twice the
    cluster's threads). A chunk goes out when it is full or when input
    pauses, so that a program writing one line at a time gets each answer.
    wait_for_workers bounds, in seconds, how long the run waits while the
    cluster has no worker, at the start or later; None waits as long as it
    takes. steps is every line's series step count, as ``brevant-cli
    --steps`` gives it; the series is the only method, as for ``--file``.
    Returns the number of lines written.

    Raises OSError when the file cannot be read (after writing the lines read
    before a failed read), ScheduleRefused after the whole report when a
    line's schedule was refused, otherwise NoParPrincipal after the whole
    report when a line's P is no par principal, SchedulerLost when the
    scheduler goes away mid-run, NoWorkers when no worker came in time, and
    ChunkFailed when a chunk could not be valued; the messages say how far
    the report got.
    """
    _series_only(method)
    with _interrupts_remembered():
        written = _value_file(path, client, out, record, chunk_lines, chunks_in_flight,
                              wait_for_workers, steps)
        # A Ctrl-C that Dask lost in a destructor after the last wait.
        _stop_if_interrupted()
    return written


def _value_file(path, client, out, record, chunk_lines, chunks_in_flight, wait_for_workers,
                steps) -> int:
    if not isinstance(client, distributed.Client):
        raise TypeError(f"client must be a distributed.Client, not {type(client).__name__}")
    chunk_lines = _check_count("chunk_lines", chunk_lines, MAX_CHUNK_LINES)
    if chunks_in_flight is not None:
        chunks_in_flight = _check_count("chunks_in_flight", chunks_in_flight)
    wait_for_workers = _check_seconds("wait_for_workers", wait_for_workers)
    steps = _series_steps(steps)
    record = _record_of(record, {})
    chunks = _brevant.ResolvedLineChunks(_path_of(path), record._values(), chunk_lines)
    try:
        if wait_for_workers is not None:
            _await_a_worker(client, wait_for_workers)
        if chunks_in_flight is None:
            chunks_in_flight = max(2, 2 * sum(client.nthreads().values()))
    except BaseException:
        chunks.close()
        raise
    # The user's code called value_file, which called this.
    batch_warnings = _BatchWarnings(record._values(), depth=2)
    run = uuid.uuid4().hex
    pending: collections.deque[tuple[int, int, distributed.Future]] = collections.deque()
    written = 0
    first_refusal: list[tuple[int, str]] = []
    refused_lines = 0
    first_no_par: list[tuple[int, str]] = []
    no_par_lines = 0
    read_error: OSError | None = None

    def write_oldest() -> None:
        nonlocal written, refused_lines, no_par_lines
        first_line, lines, future = pending.popleft()
        text, refused, no_par, outside = _chunk_result(client, future, first_line,
                                                       first_line + lines - 1, wait_for_workers)
        batch_warnings.lines(outside, depth=3)
        out.write(text)
        _stop_if_interrupted()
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
                # With chunks on the cluster, their answers go out before
                # any wait for more input.
                chunk = chunks.next_ready() if pending else next(chunks)
            except StopIteration:
                break
            except OSError as error:
                read_error = error
                break
            if chunk is None:
                write_oldest()
                continue
            first_line, records, unread = chunk
            future = client.submit(_value_chunk, first_line, records, unread, steps, pure=False,
                                   key=f"brevant-chunk-{run}-{index}")
            pending.append((first_line, len(records), future))
            index += 1
            while len(pending) >= chunks_in_flight:
                write_oldest()
        while pending:
            write_oldest()
    finally:
        chunks.close()
        for _, _, future in pending:
            with contextlib.suppress(Exception):  # the scheduler may be gone
                future.release()
    batch_warnings.close(depth=2)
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
        raise argparse.ArgumentTypeError(f"{quoted(text)} is not a number")
    return value


# The record's options and their help, as brevant-cli gives them.
_RECORD_OPTIONS = tuple((name, option, help_text) for name, option, help_text, _ in _FIELD_TABLE)


DEFAULT_CONNECT_TIMEOUT = 10.0
DEFAULT_WAIT_FOR_WORKERS = 60.0


def _parser() -> argparse.ArgumentParser:
    parser = OneLineArgumentParser(
        prog="python3 -m brevant.distributed", allow_abbrev=False,
        description="Values one bond per line of a batch file on a Dask cluster and writes "
                    "the report of brevant-cli --file to standard output.")
    parser.add_argument("--scheduler", required=True, metavar="ADDRESS",
                        help="the Dask scheduler, e.g. tcp://127.0.0.1:8786")
    parser.add_argument("--file", metavar="PATH",
                        help="the batch file (- for standard input)")
    _add_portfolio_options(parser)
    parser.add_argument("--chunk-lines", type=whole_number(1, MAX_CHUNK_LINES),
                        default=DEFAULT_CHUNK_LINES, metavar="N",
                        help=f"lines per chunk sent to a worker ({DEFAULT_CHUNK_LINES}, "
                             f"at most {MAX_CHUNK_LINES})")
    parser.add_argument("--connect-timeout", type=seconds(lowest_included=False),
                        default=DEFAULT_CONNECT_TIMEOUT, metavar="SECONDS",
                        help=f"how long to try reaching the scheduler ({DEFAULT_CONNECT_TIMEOUT:g})")
    parser.add_argument("--wait-for-workers", type=seconds(lowest_included=True),
                        default=DEFAULT_WAIT_FOR_WORKERS, metavar="SECONDS",
                        help="how long to wait while the scheduler has no worker "
                             f"({DEFAULT_WAIT_FOR_WORKERS:g})")
    for field, option, help_text in _RECORD_OPTIONS:
        parser.add_argument(option, dest=field, type=_number, metavar="V", help=help_text)
    parser.add_argument("--steps", type=whole_number(1, MOST_SERIES_STEPS), metavar="N",
                        help=f"steps of the default-probability series of every line or row, "
                             f"1 to {MOST_SERIES_STEPS} (default {SERIES_STEPS})")
    parser.add_argument("--method", type=_method_name, default=SERIES_METHOD, metavar="NAME",
                        help=f"how each default probability of a portfolio's rows is found: "
                             f"{SERIES_METHOD} (the default: the first-passage series of --steps) "
                             f"or {TWO_FACTOR_METHOD} (the model's dynamics solved in the log "
                             f"ratio and the rate, to --tolerance)")
    parser.add_argument("--tolerance", type=_tolerance, metavar="TOL",
                        help=f"with --method {TWO_FACTOR_METHOD}: how near each default "
                             f"probability comes to the model's own, "
                             f"{_brevant.least_series_tolerance:g} to "
                             f"{_brevant.most_series_tolerance:g} (default {DEFAULT_TOLERANCE:g})")
    return parser


def _method_name(text: str) -> str:
    if text not in (SERIES_METHOD, TWO_FACTOR_METHOD):
        raise argparse.ArgumentTypeError(
            f"{quoted(text)} is neither {SERIES_METHOD} nor {TWO_FACTOR_METHOD}")
    return text


def _tolerance(text: str) -> float:
    value = _brevant.parse_number(text)
    if value is None or not (_brevant.least_series_tolerance <= value
                             <= _brevant.most_series_tolerance):
        raise argparse.ArgumentTypeError(
            f"{quoted(text)} is not a number from {_brevant.least_series_tolerance:g} to "
            f"{_brevant.most_series_tolerance:g}")
    return value


def _check_method_options(options: argparse.Namespace) -> None:
    # In brevant-cli's words.
    two_factor = options.method == TWO_FACTOR_METHOD
    if two_factor and options.steps is not None:
        raise UsageError(f"--steps goes with --method {SERIES_METHOD}")
    if options.tolerance is not None and not two_factor:
        raise UsageError(f"--tolerance goes with --method {TWO_FACTOR_METHOD}")
    if two_factor and options.portfolio is None:
        raise UsageError(f"--method {TWO_FACTOR_METHOD} goes with every mode but --file")
    if options.tolerance is None:
        options.tolerance = DEFAULT_TOLERANCE


class _StandardOutput:
    """Standard output as the report goes out: each chunk's lines leave at
    once, also into a pipe, and are counted."""

    def __init__(self) -> None:
        if sys.stdout is None:
            raise OSError(errno.EBADF, os.strerror(errno.EBADF))
        self.lines = 0

    def write(self, text: str) -> int:
        with _written_and_counted():
            sys.stdout.write(text)
            sys.stdout.flush()
            self.lines += text.count("\n")
        return len(text)


def _address_problem(address: str) -> str | None:
    # What Dask cannot even parse fails in the client's constructor, whose
    # half-made client then stalls the exit to close itself.
    try:
        distributed.comm.resolve_address(address)
    except ValueError as error:
        return str(error)
    except Exception:  # a name that does not resolve: the connection tells it
        pass
    return None


def _run(options: argparse.Namespace, fields: dict[str, float], tell) -> int:
    # The warnings of inputs outside the model, one line each as brevant-cli
    # gives them, every one of them.
    with warnings.catch_warnings():
        warnings.simplefilter("always", DomainWarning)
        shown_otherwise = warnings.showwarning

        def show(message, category, filename, lineno, file=None, line=None) -> None:
            if issubclass(category, DomainWarning):
                tell(str(message))
            else:
                shown_otherwise(message, category, filename, lineno, file, line)

        warnings.showwarning = show
        return _run_warning_as_told(options, fields, tell)


def _run_warning_as_told(options: argparse.Namespace, fields: dict[str, float], tell) -> int:
    problem = _address_problem(options.scheduler)
    if problem is not None:
        raise UsageError(f"--scheduler: {quoted(options.scheduler)} is not a scheduler address "
                         f"({problem})")
    out = _StandardOutput()
    # Made in two steps, so that a client that fails to start is at hand: left
    # to its destructor, it would spend twice the timeout closing at exit.
    client = distributed.Client.__new__(distributed.Client)
    try:
        client.__init__(options.scheduler, timeout=options.connect_timeout,
                        set_as_default=False)
    except Exception as error:  # a TLS address without its security, say
        client.status = "closed"
        tell(f"cannot reach the scheduler at {options.scheduler}: {error}")
        return EXIT_FAILURE
    try:
        if not client.nthreads():
            tell(f"waiting for workers at {_scheduler_address(client)} "
                 f"(at most {_seconds(options.wait_for_workers)})")
        if options.portfolio is not None:
            return _run_portfolio(options, client, Record(**fields), out, tell)
        path = "/dev/stdin" if options.file == "-" else options.file
        value_file(path, client, out, Record(**fields), chunk_lines=options.chunk_lines,
                   wait_for_workers=options.wait_for_workers,
                   steps=DEFAULT_STEPS if options.steps is None else options.steps)
    except KeyboardInterrupt:
        tell(f"interrupted; {_report_so_far(out.lines)}")
        return EXIT_INTERRUPTED
    except (ScheduleRefused, NoParPrincipal, NoWorkers, ChunkFailed) as failure:
        tell(str(failure))
        return EXIT_FAILURE
    except SchedulerLost as lost:
        tell(str(lost))
        return EXIT_FAILURE
    except OSError as error:
        if error.filename is None:
            raise
        tell(f"cannot read {quoted_path(error.filename)}: {error.strerror}")
        return EXIT_FAILURE
    finally:
        try:
            client.close(timeout=2)
        except BaseException:  # the scheduler may already be gone
            pass
    return 0


def main(arguments: Sequence[str] | None = None) -> int:
    """The command line: exit status 0; 1 when the run failed or output could
    not be written; 2 for a bad command line; 130 after Ctrl-C."""
    program = "brevant.distributed"

    def tell(message: str) -> None:
        print(f"{program}: {message}", file=sys.stderr, flush=True)

    # Dask logs what it recovers from (a result lost with its worker, say) and
    # what it leaves behind on closing; the command line tells the outcome,
    # one line each.
    logging_disabled = logging.root.manager.disable
    logging.disable(logging.CRITICAL)
    try:
        with _interrupts_remembered():
            return _run_command_line(arguments, tell)
    finally:
        logging.disable(logging_disabled)


def _run_command_line(arguments: Sequence[str] | None, tell) -> int:
    try:
        try:
            parser = _parser()
            options = parser.parse_args(arguments)
        except SystemExit as done:  # --help, written whole
            return done.code
        _check_portfolio_options(parser, options)
        _check_method_options(options)
        fields = {field: getattr(options, field) for field, _, _ in _RECORD_OPTIONS
                  if getattr(options, field) is not None}
        return _run(options, fields, tell)
    except UsageError as error:
        tell(str(error))
        return EXIT_USAGE
    except KeyboardInterrupt:
        tell("interrupted")
        return EXIT_INTERRUPTED
    except OSError as error:  # standard output
        discard_standard_output()
        tell(f"cannot write standard output: {error.strerror or error}")
        return EXIT_FAILURE


if __name__ == "__main__":
    # Run as brevant.distributed, not as __main__: the workers find the
    # chunk's valuation by its module's name.
    from brevant.distributed import main as _main

    status = _main()
    # Nor is what Dask logs as the process is torn down.
    logging.disable(logging.CRITICAL)
    sys.exit(status)
