"""A portfolio valued across a Dask cluster, with the CSV of ``brevant-cli
--portfolio`` in every mode.

The client reads the file with the command line's own reader, in chunks of
rows, each sent to a worker with the number of its first row so that its ids
and messages are the command line's; a Dask DataFrame's partitions go as they
are. The client writes the chunks' lines in file order as they come, a
bounded number in flight. A worker lost mid-run has its chunk valued again
elsewhere by Dask; since each chunk is written once, in order, no row is lost
or repeated.
"""

from __future__ import annotations

import collections
import contextlib
import uuid
from typing import Any, NamedTuple, Sequence, TextIO

import distributed

from . import PathLike, Record, _brevant, _path_of, _record_of
from ._risk import _TEXT_COLUMNS, _frame_of, _portfolio_text

DEFAULT_CHUNK_ROWS = 200


class PortfolioWritten(NamedTuple):
    """What a portfolio run wrote: its rows, and how many of them failed."""

    rows: int
    failed_rows: int


def _value_chunk(text: str, first_row: int, values: tuple[float, ...], mode: str,
                 too_long: Sequence[int] = ()):
    # Runs on a worker: the chunk's lines without the header, its failed
    # rows, a problem with the header, if any, and its rows' warnings.
    csv, rows, failed, problem, told = _brevant.portfolio_of_text(text, values, mode, first_row,
                                                                  too_long=list(too_long))
    return csv[csv.index(b"\n") + 1:], rows, failed, problem, told


def _value_partition(frame: Any, first_row: int, values: tuple[float, ...], mode: str):
    return _value_chunk(_portfolio_text(frame), first_row, values, mode)


def _chunk_frame(chunk: Any, header: bytes):
    return _frame_of(header + chunk[0])


def _mode_of(risk: bool, sensitivities: bool) -> str:
    if risk and sensitivities:
        raise ValueError("risk and sensitivities cannot both be asked for")
    return "risk" if risk else "sensitivities" if sensitivities else "value"


def _output_header(input_header: str, values: tuple[float, ...], mode: str) -> bytes:
    csv, _, _, problem, _ = _brevant.portfolio_of_text(input_header, values, mode)
    if problem is not None:
        raise ValueError(problem)
    return csv


class _RowsWritten:
    """How far a portfolio's CSV got, for a run that is interrupted."""

    rows = 0


def portfolio(data: PathLike | Any, client: distributed.Client, out: TextIO | None = None, *,
              risk: bool = False, sensitivities: bool = False, record: Record | None = None,
              chunk_rows: int = DEFAULT_CHUNK_ROWS, chunks_in_flight: int | None = None,
              wait_for_workers: float | None = None):
    """Values a portfolio on client's cluster, in any mode of brevant.portfolio.

    data is a path to the portfolio CSV or a Dask DataFrame of its columns.
    With out, writes the CSV of ``brevant-cli --portfolio`` (with --risk or
    --sensitivities as asked) to out in file order, byte for byte whatever the
    number of workers, and returns PortfolioWritten. Without out, returns a
    Dask DataFrame of brevant.portfolio's columns. Rows are sent chunk_rows
    at a time (a Dask DataFrame's partitions as they are), at most
    chunks_in_flight at once (by default twice the cluster's threads).
    wait_for_workers bounds, in seconds, how long the run waits while the
    cluster has no worker, at the start or later; None waits as long as it
    takes.

    With out, what a row's record valued alone would be warned of is warned
    of with DomainWarning as brevant.portfolio warns of it; a Dask DataFrame
    is computed on the workers, where no warning reaches the caller.

    Raises ValueError when the header cannot be used, OSError when the file
    cannot be read, and, as brevant.distributed.value_file does, SchedulerLost
    when the scheduler goes away mid-run, NoWorkers when no worker came in
    time and ChunkFailed when a chunk of rows could not be valued; their
    messages say how far the CSV got.
    """
    return _portfolio(data, client, out, risk, sensitivities, record, chunk_rows,
                      chunks_in_flight, wait_for_workers, _RowsWritten())


def _portfolio(data, client, out, risk, sensitivities, record, chunk_rows, chunks_in_flight,
               wait_for_workers, written: _RowsWritten):
    # Imported here: the workers import this module alone, before brevant.distributed.
    from .distributed import _await_a_worker, _check_count, _check_seconds

    if not isinstance(client, distributed.Client):
        raise TypeError(f"client must be a distributed.Client, not {type(client).__name__}")
    mode = _mode_of(risk, sensitivities)
    _check_count("chunk_rows", chunk_rows)
    if chunks_in_flight is not None:
        _check_count("chunks_in_flight", chunks_in_flight)
    wait_for_workers = _check_seconds("wait_for_workers", wait_for_workers)
    if wait_for_workers is not None:
        _await_a_worker(client, wait_for_workers)
    if chunks_in_flight is None:
        chunks_in_flight = max(2, 2 * sum(client.nthreads().values()))
    values = _record_of(record, {})._values()
    run = uuid.uuid4().hex
    chunks = _chunks_of(data, client, values, mode, chunk_rows)
    try:
        header = _output_header(next(chunks), values, mode)
        if out is None:
            return _dask_frame(chunks, client, header, run)
        return _write(chunks, client, out, header, chunks_in_flight, run, wait_for_workers,
                      written)
    finally:
        chunks.close()


def _chunks_of(data: Any, client: distributed.Client, values: tuple[float, ...], mode: str,
               chunk_rows: int):
    # First the input's header as CSV, then (function, arguments, rows) of
    # each chunk in order.
    import dask.dataframe

    if isinstance(data, dask.dataframe.DataFrame):
        yield _portfolio_text(data._meta)
        lengths = client.compute(data.map_partitions(len)).result()
        first_row = 1
        for part, rows in zip(data.to_delayed(), lengths):
            yield _value_partition, (part, first_row, values, mode), int(rows)
            first_row += int(rows)
        return
    reader = _brevant.PortfolioChunks(_path_of(data), chunk_rows)
    try:
        if not reader.header:
            raise ValueError("the portfolio has no header row")
        yield reader.header
        for first_row, rows, text, too_long in reader:
            yield _value_chunk, (text, first_row, values, mode, too_long), rows
    finally:
        reader.close()


def _write(chunks, client: distributed.Client, out: TextIO, header: bytes, chunks_in_flight: int,
           run: str, wait_for_workers: float | None, written: _RowsWritten) -> PortfolioWritten:
    import dask

    from . import _BatchWarnings
    from .distributed import _chunk_result, _stop_if_interrupted, _written_and_counted

    # The user's code called portfolio, which called _portfolio, then this.
    row_warnings = _BatchWarnings(None, depth=3)
    out.write(header.decode())
    pending: collections.deque[tuple[int, distributed.Future]] = collections.deque()
    failed_rows = 0
    # Every chunk tells, as row 0, the warnings that hold for every row.
    told_once: set[str] = set()

    def write_oldest() -> None:
        nonlocal failed_rows
        rows, future = pending.popleft()
        text, _, failed, problem, told = _chunk_result(
            client, future, written.rows + 1, written.rows + rows, wait_for_workers, "row")
        if problem is not None:
            raise ValueError(problem)
        row_warnings.lines([(row, text) for row, text in told
                            if row != 0 or text not in told_once], depth=4)
        told_once.update(text for row, text in told if row == 0)
        # The rows are counted as they go out, Ctrl-C or not.
        with _written_and_counted():
            out.write(text.decode())
            written.rows += rows
        failed_rows += failed
        _stop_if_interrupted()

    try:
        for index, (function, arguments, rows) in enumerate(chunks):
            # Through dask.delayed, so that a Dask DataFrame's partition is
            # computed where its chunk is valued.
            task = dask.delayed(function, pure=False)(
                *arguments, dask_key_name=f"brevant-portfolio-{run}-{index}")
            future = client.compute(task)
            pending.append((rows, future))
            while len(pending) >= chunks_in_flight:
                write_oldest()
        while pending:
            write_oldest()
    finally:
        for _, future in pending:
            with contextlib.suppress(Exception):  # the scheduler may be gone
                future.release()
    row_warnings.close(depth=3)
    return PortfolioWritten(written.rows, failed_rows)


def _dask_frame(chunks, client: distributed.Client, header: bytes, run: str):
    import dask
    import dask.dataframe
    import numpy as np
    import pandas

    columns = header.decode().rstrip("\n").split(",")
    meta = pandas.DataFrame({name: pandas.Series(dtype=object if name in _TEXT_COLUMNS
                                                 else np.float64) for name in columns})
    parts = []
    for index, (function, arguments, _) in enumerate(chunks):
        valued = dask.delayed(function, pure=False)(*arguments,
                                                    dask_key_name=f"brevant-portfolio-{run}-{index}")
        parts.append(dask.delayed(_chunk_frame)(valued, header))
    if not parts:
        return dask.dataframe.from_pandas(meta, npartitions=1)
    return dask.dataframe.from_delayed(parts, meta=meta, verify_meta=False)


def _add_portfolio_options(parser) -> None:
    parser.add_argument("--portfolio", metavar="FILE",
                        help="value every row of the portfolio CSV FILE (- for standard input) "
                             "and write the CSV of brevant-cli --portfolio")
    parser.add_argument("--risk", action="store_true",
                        help="with --portfolio: each row's risk, as brevant-cli --risk")
    parser.add_argument("--sensitivities", action="store_true",
                        help="with --portfolio: each row's sensitivities, as brevant-cli "
                             "--sensitivities")
    parser.add_argument("--chunk-rows", type=int, default=DEFAULT_CHUNK_ROWS, metavar="N",
                        help=f"portfolio rows per chunk sent to a worker ({DEFAULT_CHUNK_ROWS})")


def _check_portfolio_options(parser, options) -> None:
    if (options.file is None) == (options.portfolio is None):
        parser.error("one of --file and --portfolio is required")
    if options.portfolio is None and (options.risk or options.sensitivities):
        parser.error("--risk and --sensitivities need --portfolio")
    if options.risk and options.sensitivities:
        parser.error("--risk and --sensitivities cannot be combined")
    if options.chunk_rows < 1:
        parser.error(f"--chunk-rows must be at least 1, not {options.chunk_rows}")


def _run_portfolio(options, client: distributed.Client, record: Record, out: TextIO,
                   tell) -> int:
    # The failures of the cluster (NoWorkers, ChunkFailed, SchedulerLost)
    # are the batch's, told where the batch's are.
    from .distributed import EXIT_FAILURE, EXIT_INTERRUPTED, _report_so_far

    path = "/dev/stdin" if options.portfolio == "-" else options.portfolio
    written = _RowsWritten()
    try:
        outcome = _portfolio(path, client, out, options.risk, options.sensitivities, record,
                             options.chunk_rows, None, options.wait_for_workers, written)
    except ValueError as problem:
        tell(f"{options.portfolio}: {problem}")
        return EXIT_FAILURE
    except KeyboardInterrupt:
        tell(f"interrupted; {_report_so_far(written.rows, 'row')}")
        return EXIT_INTERRUPTED
    return EXIT_FAILURE if outcome.failed_rows else 0
