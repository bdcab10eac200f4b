"""Stress scenarios from Python: a book's positions, or one record, under the
scenarios of a scenario file, with the bytes of ``brevant-cli --scenarios``
and the book's totals by scenario."""

from __future__ import annotations

import os
from typing import Any, Mapping

from . import _brevant
from ._arguments import DEFAULT_STEPS, DEFAULT_TOLERANCE, SERIES_METHOD, _claim_series
from ._batch_warnings import _warn_rows
from ._errors import DomainWarning
from ._paths import path_argument as _path_of
from ._progress import _close, _progress_of
from ._record import Record, _record_of
from ._risk import _frame_of, _portfolio_text

__all__ = ["scenarios"]

_frame_class = None


def _scenario_frame():
    # A DataFrame that knows its scenarios, made once pandas is imported.
    global _frame_class
    if _frame_class is None:
        import pandas

        class ScenarioFrame(pandas.DataFrame):
            """The rows of ``brevant-cli --scenarios``; totals() sums them."""

            _metadata = ["scenario_names"]

            @property
            def _constructor(self):
                # A slice or a computed frame is a plain one.
                return pandas.DataFrame

            def totals(self):
                """``brevant-cli --totals``: scenario, pnl, rows, failed, one row
                per scenario in file order, the pnl summed in file order over
                the rows whose base and scenario valued, with the command
                line's bits."""
                return _totals(self)

        _frame_class = ScenarioFrame
    return _frame_class


def _scenario_text(scenarios: Any) -> bytes | str:
    if isinstance(scenarios, (str, bytes, os.PathLike)):
        with open(_path_of(scenarios), "rb") as file:
            return file.read()
    import pandas

    if isinstance(scenarios, Mapping):
        scenarios = pandas.DataFrame(dict(scenarios))
    if not isinstance(scenarios, pandas.DataFrame):
        raise TypeError("scenarios must be a path, a pandas DataFrame or a mapping of columns, "
                        f"not {type(scenarios).__name__}")
    # Empty cells leave their fields as they are.
    return scenarios.to_csv(index=False)


_totals_class = None


def _totals_frame():
    # The totals' DataFrame, whose plot() draws the bars.
    global _totals_class
    if _totals_class is None:
        import pandas

        class ScenarioTotals(pandas.DataFrame):
            """``brevant-cli --totals``: scenario, pnl, rows, failed."""

            @property
            def _constructor(self):
                return pandas.DataFrame

            def plot(self, axes=None):
                """The book's P&L by scenario as bars, with matplotlib
                (Debian's python3-matplotlib, an optional dependency)."""
                from ._plotting import plot_scenario_totals

                return plot_scenario_totals(self, axes)

        _totals_class = ScenarioTotals
    return _totals_class


def _totals(frame) -> Any:
    import pandas

    names = list(frame.scenario_names)
    pnl = {name: 0.0 for name in names}
    valued = {name: 0 for name in names}
    failed = {name: 0 for name in names}
    errors = frame["error"] if "error" in frame.columns else None
    for at, (scenario, value) in enumerate(zip(frame["scenario"], frame["pnl"])):
        error = errors.iloc[at] if errors is not None else ""
        if not isinstance(scenario, str) or scenario == "":
            # A row that could not be valued fails every scenario.
            for name in names:
                failed[name] += 1
        elif scenario in pnl:
            if isinstance(error, str) and error != "":
                failed[scenario] += 1
            else:
                # In file order, one addition at a time, as the command line sums.
                pnl[scenario] = pnl[scenario] + float(value)
                valued[scenario] += 1
    return _totals_frame()(pandas.DataFrame({
        "scenario": names, "pnl": [pnl[name] for name in names],
        "rows": [valued[name] for name in names], "failed": [failed[name] for name in names]}))


def scenarios(book: Any, scenarios: Any, record: Record | None = None, *, risk: bool = False,
              steps: int | str = DEFAULT_STEPS, tolerance: float = DEFAULT_TOLERANCE,
              progress: Any = False, method: str = SERIES_METHOD):
    """Values a book, or the record, under stress scenarios, as ``brevant-cli
    --scenarios`` does.

    scenarios is a path to a scenario file or a DataFrame (or mapping) of its
    columns: a scenario column and record fields, each cell "+v" or "-v"
    (add), "*v" (multiply) or "=v" (set), an empty cell leaving the field as
    it is. book is a path to a portfolio CSV, a DataFrame or a mapping of
    arrays (with an optional notional column, 100 by default), or None for
    the record alone. steps, tolerance and method as for brevant.portfolio.
    Returns a DataFrame with the command line's columns:
    id, scenario, bond_price (with risk=True the whole risk row), pnl and
    error for a book, each row's base then its scenarios; scenario,
    bond_price and pnl for the record. pnl is in currency: notional / 100
    times the change of the bond price per 100. Its totals() gives
    ``--totals``. Every figure has the bits of the shifted record valued
    alone. Warns with DomainWarning as brevant.portfolio does; raises
    ValueError for a scenario file or a header that cannot be used, and, for
    the record alone, for a base that cannot be valued; a scenario that
    cannot be valued keeps its row with NaN and is warned of. progress as
    for brevant.portfolio: True for the rows done on standard error, or a
    callable of them.
    """
    steps, tolerance = _claim_series(steps, tolerance, method)
    mode = "risk" if risk else "value"
    text = _scenario_text(scenarios)
    names = _brevant.scenario_names(text)
    values = _record_of(record, {})._values()
    if book is None:
        import warnings

        run = _brevant.scenarios_of_record(values, mode, text, steps, tolerance)
        for message in run.warnings:
            warnings.warn(message, DomainWarning, stacklevel=2)
        for message in run.failures:
            warnings.warn(message, RuntimeWarning, stacklevel=2)
        csv = run.csv
    else:
        told = _progress_of(progress)
        try:
            if isinstance(book, (str, bytes, os.PathLike)):
                run = _brevant.portfolio_of_file(_path_of(book), values, mode, steps, tolerance,
                                                 scenarios=text, progress=told)
            else:
                run = _brevant.portfolio_of_text(_portfolio_text(book), values, mode, steps=steps,
                                                 tolerance=tolerance, scenarios=text,
                                                 progress=told)
        finally:
            _close(told)
        if run.problem is not None:
            raise ValueError(run.problem)
        _warn_rows(run.warnings, depth=1)
        csv = run.csv
    frame = _scenario_frame()(_frame_of(csv))
    frame.scenario_names = names
    return frame
