"""A portfolio valued across a Dask cluster, with the CSV of ``brevant-cli
--portfolio`` in every mode.

The client reads the file with the command line's own reader, in chunks of
rows, each sent to a worker with the number of its first row so that its ids
and messages are the command line's; a pandas DataFrame goes in slices of
rows, a Dask DataFrame's partitions as they are. The client writes the
chunks' lines in file order as they come, a bounded number in flight. A
worker lost mid-run has its chunk valued again elsewhere by Dask; since each
chunk is written once, in order, no row is lost or repeated.
"""

from __future__ import annotations

import collections
import contextlib
import os
import uuid
from typing import Any, NamedTuple, Sequence, TextIO

import distributed

from . import _brevant
from ._arguments import (
    DEFAULT_STEPS, DEFAULT_TOLERANCE, SERIES_METHOD, _claim_series, _series_steps,
)
from ._batch_warnings import _BatchWarnings
from ._cluster import (
    _await_a_worker, _check_count, _check_seconds, _chunk_result, _interrupts_remembered,
    _report_so_far, _stop_if_interrupted, _written_and_counted,
)
from ._calibration import FIELDS, QUANTITIES
from ._command_line import EXIT_FAILURE, EXIT_INTERRUPTED, quoted
from ._paths import PathLike
from ._paths import path_argument as _path_of
from ._record import Record, _record_of
from ._risk import _TEXT_COLUMNS, _frame_of, _FrameRows, _pandas_frame, _portfolio_mode
from ._progress import _close, _progress_of
from ._scenarios import _scenario_text

DEFAULT_CHUNK_ROWS = 200


class PortfolioWritten(NamedTuple):
    """What a portfolio run wrote: its rows, and how many of them failed."""

    rows: int
    failed_rows: int


# What a chunk is valued in: the engine's mode name, the implied field and
# the quantity quoted (None but for implied values), the steps (the engine's
# number for the method among them) with their tolerance, and the scenario
# file's text (None but for scenarios).
_Mode = tuple[str, "str | None", "str | None", int, float, "bytes | str | None"]


def _value_chunk(text: str, first_row: int, values: tuple[float, ...], mode: _Mode,
                 too_long: Sequence[int] = (), missing: Sequence[tuple[int, int]] = ()):
    # Runs on a worker: the chunk's lines without the header, its rows, its
    # failed rows, a problem with the header, if any, and its rows' warnings.
    name, field, quantity, steps, tolerance, scenarios = mode
    csv, rows, failed, problem, told = _brevant.portfolio_of_text(
        text, values, name, first_row, steps, too_long=list(too_long), tolerance=tolerance,
        missing=list(missing), field=field, quantity=quantity, scenarios=scenarios)
    return csv[csv.index(b"\n") + 1:], rows, failed, problem, told


def _value_rows(frame: Any, first_row: int, values: tuple[float, ...], mode: _Mode):
    # A pandas DataFrame's rows (a Dask DataFrame's partition, say), with the
    # frame's own ids as a CSV written by pandas holds them.
    rows = _FrameRows(frame, first_row, ids_as_written=True)
    return _value_chunk(rows.text, first_row, values, mode, missing=rows.missing)


def _rows_frame(frame: Any, first_row: int, values: tuple[float, ...], mode: _Mode):
    # Runs on a worker: brevant.portfolio's frame of these rows, with their
    # index and ids.
    rows = _FrameRows(frame, first_row)
    chunk = _value_chunk(rows.text, first_row, values, mode, missing=rows.missing)
    header = _output_header(rows.text[:rows.text.index("\n") + 1], values, mode)
    return rows.results(_frame_of(header + chunk[0]))


def _output_header(input_header: str, values: tuple[float, ...], mode: _Mode) -> bytes:
    name, field, quantity, steps, tolerance, scenarios = mode
    run = _brevant.portfolio_of_text(input_header, values, name, steps=steps, tolerance=tolerance,
                                     field=field, quantity=quantity, scenarios=scenarios)
    if run.problem is not None:
        raise ValueError(run.problem)
    return run.csv


class _RowsWritten:
    """How far a portfolio's CSV got, for a run that is interrupted."""

    rows = 0


def portfolio(data: PathLike | Any, client: distributed.Client, out: TextIO | None = None, *,
              risk: bool = False, sensitivities: bool = False, implied: str | None = None,
              quote: str | None = None, record: Record | None = None,
              steps: int = DEFAULT_STEPS, chunk_rows: int = DEFAULT_CHUNK_ROWS,
              chunks_in_flight: int | None = None, wait_for_workers: float | None = None,
              scenarios: PathLike | Any | None = None, progress: Any = False,
              method: str = SERIES_METHOD, tolerance: float = DEFAULT_TOLERANCE):
    """Values a portfolio on client's cluster, in any mode of brevant.portfolio.

    With scenarios (a scenario file's path or a DataFrame of its columns, as
    brevant.scenarios takes them), each row under each scenario, as
    ``brevant-cli --portfolio FILE --scenarios SCENARIOS`` (with --risk if
    asked) writes it.

    data is a path to the portfolio CSV, a pandas DataFrame, a mapping of
    arrays or a Dask DataFrame of its columns. risk, sensitivities, implied
    and quote choose the mode, and record and steps the record and the
    series' steps, as for brevant.portfolio; method="two-factor" with its
    tolerance values every row by the two-factor method, as brevant.portfolio
    does. With out, writes the CSV of
    ``brevant-cli --portfolio`` (with --risk, --sensitivities or --implied
    FIELD --from QUANTITY as asked) to out in file order, byte for byte
    whatever the number of workers (a DataFrame's rows as a CSV written by
    pandas would give them), and returns PortfolioWritten. Without out,
    returns a Dask DataFrame of brevant.portfolio's frame, index and ids
    included. Rows are sent chunk_rows at a time (a Dask DataFrame's
    partitions as they are), at most chunks_in_flight at once (by default
    twice the cluster's threads). wait_for_workers bounds, in seconds, how
    long the run waits while the cluster has no worker, at the start or
    later; None waits as long as it takes.

    With out, what a row's record valued alone would be warned of is warned
    of with DomainWarning as brevant.portfolio warns of it; a Dask DataFrame
    is computed on the workers, where no warning reaches the caller. With
    out, progress=True shows the rows written so far on standard error as
    each chunk is written; a callable is called with them instead.

    Raises ValueError when the header cannot be used, OSError when the file
    cannot be read, and, as brevant.distributed.value_file does, SchedulerLost
    when the scheduler goes away mid-run, NoWorkers when no worker came in
    time and ChunkFailed when a chunk of rows could not be valued; their
    messages say how far the CSV got.
    """
    text = None if scenarios is None else _scenario_text(scenarios)
    told = _progress_of(progress)
    try:
        with _interrupts_remembered():
            result = _portfolio(data, client, out,
                                _portfolio_mode(implied, quote, risk, sensitivities), record,
                                steps, chunk_rows, chunks_in_flight, wait_for_workers,
                                _RowsWritten(), text, told, method, tolerance)
            # A Ctrl-C that Dask lost in a destructor after the last wait.
            _stop_if_interrupted()
    finally:
        _close(told)
    return result


def _portfolio(data, client, out, engine_mode, record, steps, chunk_rows, chunks_in_flight,
               wait_for_workers, written: _RowsWritten, scenarios: bytes | str | None = None,
               progress=None, method: str = SERIES_METHOD, tolerance: float = DEFAULT_TOLERANCE):
    if not isinstance(client, distributed.Client):
        raise TypeError(f"client must be a distributed.Client, not {type(client).__name__}")
    if scenarios is not None and engine_mode[0] not in ("value", "risk"):
        raise ValueError("scenarios go with the values or the risk, not the "
                         + ("sensitivities" if engine_mode[0] == "sensitivities"
                            else "implied values"))
    if scenarios is not None:
        _brevant.scenario_names(scenarios)  # a file that cannot be used fails here, at once
    if isinstance(steps, str):
        _series_steps(steps)  # auto steps stay with brevant.portfolio, in its words
    mode: _Mode = (*engine_mode, *_claim_series(steps, tolerance, method), scenarios)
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
    chunks = _chunks_of(data, client, values, mode, chunk_rows, frames=out is None)
    try:
        header, id_dtype = next(chunks)
        header = _output_header(header, values, mode)
        if out is None:
            return _dask_frame(chunks, header, id_dtype, run)
        return _write(chunks, client, out, header, chunks_in_flight, run, wait_for_workers,
                      written, progress)
    finally:
        chunks.close()


def _chunks_of(data: Any, client: distributed.Client, values: tuple[float, ...], mode: _Mode,
               chunk_rows: int, frames: bool):
    # First the input's header as CSV with the dtype the ids come back in,
    # then (function, arguments, rows) of each chunk in order: with frames,
    # each function gives brevant.portfolio's frame, else the CSV's lines.
    import dask.dataframe
    import numpy as np

    if isinstance(data, (str, bytes, os.PathLike)):
        reader = _brevant.PortfolioChunks(_path_of(data), chunk_rows)
        try:
            if not reader.header:
                raise ValueError("the portfolio has no header row")
            yield reader.header, object
            for first_row, rows, text, too_long in reader:
                yield _value_chunk, (text, first_row, values, mode, too_long), rows
        finally:
            reader.close()
        return
    value = _rows_frame if frames else _value_rows
    if isinstance(data, dask.dataframe.DataFrame):
        meta = data._meta
        lengths = client.compute(data.map_partitions(len)).result()
        parts = zip(data.to_delayed(), (int(rows) for rows in lengths))
    else:
        meta = _pandas_frame(data)
        parts = ((meta.iloc[at:at + chunk_rows], len(meta.iloc[at:at + chunk_rows]))
                 for at in range(0, len(meta), chunk_rows))
    sent = _FrameRows(meta.iloc[:0], ids_as_written=not frames).text
    yield sent[:sent.index("\n") + 1], meta["id"].dtype if "id" in meta.columns else np.int64
    first_row = 1
    for part, rows in parts:
        yield value, (part, first_row, values, mode), rows
        first_row += rows


def _write(chunks, client: distributed.Client, out: TextIO, header: bytes, chunks_in_flight: int,
           run: str, wait_for_workers: float | None, written: _RowsWritten,
           progress=None) -> PortfolioWritten:
    import dask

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
        if progress is not None:
            progress(written.rows)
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


def _dask_frame(chunks, header: bytes, id_dtype, run: str):
    import dask
    import dask.dataframe
    import numpy as np
    import pandas

    columns = header.decode().rstrip("\n").split(",")
    meta = pandas.DataFrame({name: pandas.Series(dtype=id_dtype if name == "id" else object
                                                 if name in _TEXT_COLUMNS else np.float64)
                             for name in columns})
    parts = [dask.delayed(function, pure=False)(*arguments,
                                                dask_key_name=f"brevant-portfolio-{run}-{index}")
             for index, (function, arguments, _) in enumerate(chunks)]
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
    parser.add_argument("--scenarios", metavar="FILE",
                        help="with --portfolio: each row under each stress scenario of the "
                             "scenario CSV FILE, as brevant-cli --scenarios")
    parser.add_argument("--implied", metavar="FIELD",
                        help="with --portfolio and --from: each row's implied FIELD (X, sigma "
                             "or omega), as brevant-cli --portfolio FILE --implied FIELD --from "
                             "QUANTITY")
    parser.add_argument("--from", dest="quote", metavar="QUANTITY",
                        help="with --implied: the quantity quoted in the column of its name "
                             "(spread_bp, default_probability, risky_zero_price or bond_price)")
    parser.add_argument("--chunk-rows", type=int, default=DEFAULT_CHUNK_ROWS, metavar="N",
                        help=f"portfolio rows per chunk sent to a worker ({DEFAULT_CHUNK_ROWS})")


def _check_portfolio_options(parser, options) -> None:
    if (options.file is None) == (options.portfolio is None):
        parser.error("one of --file and --portfolio is required")
    if options.portfolio is None and (options.risk or options.sensitivities):
        parser.error("--risk and --sensitivities need --portfolio")
    if options.risk and options.sensitivities:
        parser.error("--risk and --sensitivities cannot be combined")
    if options.scenarios is not None and (options.portfolio is None or options.sensitivities):
        parser.error("--scenarios goes with --portfolio, alone or with --risk")
    if options.chunk_rows < 1:
        parser.error(f"--chunk-rows must be at least 1, not {options.chunk_rows}")
    implied, quote = options.implied, options.quote
    if implied is None and quote is None:
        return
    # In brevant-cli's words where it has them.
    if options.portfolio is None:
        parser.error("--implied and --from need --portfolio")
    if implied is None or quote is None:
        parser.error("--implied and --from go together")
    if options.risk or options.sensitivities:
        parser.error("--implied goes without --risk and --sensitivities")
    if implied not in FIELDS:
        parser.error(f"--implied: {quoted(implied)} is not a field a quote implies "
                     "(X, sigma or omega)")
    if "=" in quote and quote.partition("=")[0] in QUANTITIES:
        parser.error(f"--from takes no value with --portfolio: the quotes are the column "
                     f"{quote.partition('=')[0]}")
    if quote not in QUANTITIES:
        parser.error(f"--from: {quoted(quote)} is not a quantity ({', '.join(QUANTITIES[:-1])} "
                     f"or {QUANTITIES[-1]})")
    problem = _brevant.implied_pair_problem(implied, quote)
    if problem is not None:
        parser.error(problem)


def _run_portfolio(options, client: distributed.Client, record: Record, out: TextIO,
                   tell) -> int:
    # The failures of the cluster (NoWorkers, ChunkFailed, SchedulerLost)
    # are the batch's, told where the batch's are.
    path = "/dev/stdin" if options.portfolio == "-" else options.portfolio
    mode = _portfolio_mode(options.implied, options.quote, options.risk, options.sensitivities)
    steps = DEFAULT_STEPS if options.steps is None else options.steps
    written = _RowsWritten()
    scenarios = None
    if options.scenarios is not None:
        try:
            scenarios = _scenario_text("/dev/stdin" if options.scenarios == "-"
                                       else options.scenarios)
            _brevant.scenario_names(scenarios)
        except ValueError as problem:
            tell(f"{options.scenarios}: {problem}")
            return EXIT_FAILURE
    try:
        outcome = _portfolio(path, client, out, mode, record, steps, options.chunk_rows, None,
                             options.wait_for_workers, written, scenarios,
                             method=options.method, tolerance=options.tolerance)
    except ValueError as problem:
        tell(f"{options.portfolio}: {problem}")
        return EXIT_FAILURE
    except KeyboardInterrupt:
        tell(f"interrupted; {_report_so_far(written.rows, 'row')}")
        return EXIT_INTERRUPTED
    if outcome.failed_rows:
        tell(f"{outcome.failed_rows} of {outcome.rows} rows failed; their messages are in the "
             "error column")
        return EXIT_FAILURE
    return 0
