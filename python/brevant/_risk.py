"""What moves a bond's value, from Python: the derivatives of its three
quantities by the model's eight inputs, its rate and spread risk, and
portfolios of bonds in the command line's CSV format, each with the bits of
``brevant-cli --sensitivities``, ``--risk`` and ``--portfolio``."""

from __future__ import annotations

import io
import os
import warnings
from typing import Any, Iterator, Mapping, NamedTuple, Union

from . import _brevant, _calibration
from ._arguments import (
    DEFAULT_STEPS, DEFAULT_TOLERANCE, SERIES_METHOD, _claim_series, _dated_refusal,
)
from ._batch_warnings import _warn_rows
from ._dates import _DATED_TERMS, _dated_term_texts
from ._errors import DomainWarning, ScheduleRefused, SeriesUnsettled
from ._paths import PathLike
from ._progress import _close, _progress_of
from ._paths import path_argument as _path_of
from ._record import Record, _record_of

__all__ = ["PortfolioData", "Risk", "Sensitivities", "Sensitivity", "portfolio", "risk",
           "sensitivities"]


class Sensitivity(NamedTuple):
    """The partial derivatives of the three quantities at T by one parameter,
    per unit of the parameter, the other inputs fixed."""

    bond_price: float           # the bond with principal 100
    spread_bp: float            # -1e4 ln(risky / D) / T
    default_probability: float  # Q(T)


class Sensitivities(Mapping[str, Sensitivity]):
    """Parameter name to Sensitivity, in the command line's order: r, alpha,
    beta, eta, sigma, rho, X, omega."""

    def __init__(self, rows: list[tuple[str, float, float, float]]):
        self._rows = {name: Sensitivity(*values) for name, *values in rows}

    def __getitem__(self, parameter: str) -> Sensitivity:
        return self._rows[parameter]

    def __iter__(self) -> Iterator[str]:
        return iter(self._rows)

    def __len__(self) -> int:
        return len(self._rows)

    def __repr__(self) -> str:
        return f"Sensitivities({self._rows!r})"

    def to_frame(self):
        """A pandas DataFrame indexed by parameter, with the three quantities' columns."""
        import pandas

        frame = pandas.DataFrame.from_records(list(self._rows.values()),
                                              columns=list(Sensitivity._fields),
                                              index=pandas.Index(list(self._rows), name="parameter"))
        return frame


class Risk(NamedTuple):
    """A bond's risk and market measures, V being its dirty value with
    principal 100, r the short rate today, s a parallel zero spread that
    multiplies every date's risky price by exp(-s t), y the yield compounded
    paymentsPerYear times a year and z the Z-spread over the model's own
    default-free curve D(t), not a market curve."""

    bond_price: float            # V, dirty, per 100
    accrued: float               # accrued coupon per 100; 0 for an undated bond
    clean_price: float           # V - accrued
    # yield: V = sum cf_j (1 + y/ppy)^(-ppy t_j), to adjacent doubles
    yield_: float
    z_spread_bp: float           # z in bp: V = sum cf_j D(t_j) exp(-z t_j)
    short_rate_dv01: float       # (V(r - 1bp) - V(r + 1bp)) / 2, 1bp = 1e-4
    cs01: float                  # (V(s = -1bp) - V(s = +1bp)) / 2
    short_rate_duration: float   # -(dV/dr) / V
    spread_duration: float       # -(dV/ds) / V at s = 0
    short_rate_convexity: float  # (d2V/dr2) / V
    modified_duration: float     # -(1/V) dV/dy
    macaulay_duration: float     # (1/V) sum t_j cf_j (1 + y/ppy)^(-ppy t_j)
    yield_dv01: float            # -(dV/dy) 1e-4
    yield_convexity: float       # (1/V) d2V/dy2
    z_spread_cs01: float         # (V(z - 1bp) - V(z + 1bp)) / 2 on D(t)
    jump_to_default: float       # V - (1 - omega) sum cf_j D(t_j)


def _checked_values(record: Record | None, fields: dict[str, Any]) -> tuple[float, ...]:
    values = _record_of(record, fields)._values()
    for _, message in _brevant.out_of_range_messages(values):
        warnings.warn(message, DomainWarning, stacklevel=3)
    # The bond with principal 100 is valued: without its principal off the grid.
    for message in _brevant.payment_grid_messages(values):
        warnings.warn(message, DomainWarning, stacklevel=3)
    return values


def sensitivities(record: Record | None = None, *, steps: int | str = DEFAULT_STEPS,
                  tolerance: float = DEFAULT_TOLERANCE, method: str = SERIES_METHOD,
                  **fields: float) -> Sensitivities:
    """The partial derivatives of bond_price, spread_bp and default_probability
    by r, alpha, beta, eta, sigma, rho, X and omega, as ``brevant-cli
    --sensitivities`` prints them.

    One pass of forward-mode automatic differentiation through the
    valuation's own formulas, in the stable forms of D, M and S wherever the
    engine values a claim in them, with the GIL released. fields change the
    record for this call; steps is the series' step count, as ``--steps``
    gives it, or "auto" with its tolerance as for brevant.value: the
    derivatives are then the levels' summed with the extrapolation's weights,
    and a Q that does not settle raises SeriesUnsettled. method="two-factor"
    (with tolerance, as for brevant.value) differentiates the two-factor
    solve instead, by its own central differences, as ``--method
    two-factor --sensitivities`` does; a solve that does not settle raises
    SeriesUnsettled. Warns with DomainWarning of inputs outside the model;
    raises ScheduleRefused for a schedule the engine refuses.
    """
    steps, tolerance = _claim_series(steps, tolerance, method)
    found = _brevant.record_sensitivities(_checked_values(record, fields), steps, tolerance)
    if found.unsettled is not None:
        raise SeriesUnsettled(found.unsettled)
    if found.refusal is not None:
        raise ScheduleRefused(found.refusal)
    return Sensitivities(found.rows)


def risk(record: Record | None = None, *, steps: int | str = DEFAULT_STEPS,
         tolerance: float = DEFAULT_TOLERANCE, method: str = SERIES_METHOD,
         **fields: Any) -> Risk:
    """The bond's price, its market measures and its derivatives in the short
    rate, as ``brevant-cli --risk`` prints them; the conventions are Risk's.
    Arguments and errors as for sensitivities.

    valuationDate and maturityDate (datetime.date, numpy.datetime64 or ISO
    strings), with dayCount, calendar and businessDayConvention, value a
    dated bond as ``--valuation-date`` and the like do: its T is not read.
    Terms the schedule refuses raise ValueError with the command line's
    words; a dated bond takes no steps="auto" and no method="two-factor"."""
    steps, tolerance = _claim_series(steps, tolerance, method)
    terms = {name: fields.pop(name) for name in _DATED_TERMS if name in fields}
    if not terms:
        found = _brevant.record_risk(_checked_values(record, fields), steps, tolerance)
        if found.unsettled is not None:
            raise SeriesUnsettled(found.unsettled)
        if found.refusal is not None:
            raise ScheduleRefused(found.refusal)
        return Risk(*found.risk)
    refusal = _dated_refusal(steps)
    if refusal is not None:
        raise ValueError(refusal)
    texts = _dated_term_texts(terms, fields)
    values = _record_of(record, fields)._values()
    # The dated bond's T and payment grid are not its own: warn of the rest.
    for field, message in _brevant.out_of_range_messages(values):
        if field not in ("T", "paymentsPerYear"):
            warnings.warn(message, DomainWarning, stacklevel=2)
    found = _brevant.record_dated_risk(values, texts, steps)
    if found.refusal is not None:
        raise ValueError(found.refusal)
    return Risk(*found.risk)


PortfolioData = Union[PathLike, "Any"]

_TEXT_COLUMNS = ("id", "parameter", "scenario", "error")


def _portfolio_mode(implied: str | None, quote: str | None, risk: bool,
                    sensitivities: bool) -> tuple[str, str | None, str | None]:
    """The engine's portfolio mode, with the field and quantity of an implied one."""
    if implied is not None or quote is not None:
        if risk or sensitivities:
            raise ValueError("implied values come without risk and sensitivities")
        if implied is None or quote is None:
            raise TypeError("implied and quote go together")
        _calibration._checked(implied, quote)
        return "implied", implied, quote
    if risk and sensitivities:
        raise ValueError("risk and sensitivities cannot both be asked for")
    return "risk" if risk else "sensitivities" if sensitivities else "value", None, None


def _pandas_frame(data: Any):
    import pandas

    if isinstance(data, Mapping):
        data = pandas.DataFrame(dict(data))
    if not isinstance(data, pandas.DataFrame):
        raise TypeError("data must be a path, a pandas DataFrame or a mapping of arrays, "
                        f"not {type(data).__name__}")
    return data


def _portfolio_text(data: Any) -> str:
    # Python's float repr is the shortest round trip, so no bit is lost.
    return _pandas_frame(data).to_csv(index=False, float_format=repr)


class _FrameRows:
    """A pandas DataFrame's rows as the engine reads a portfolio: CSV text, in
    which a missing value (NaN, None, NA) is an empty cell, and where those
    cells lie, so that in a field's column they fail their rows (only a
    file's empty cell takes the record's value).

    first_row is the number of the frame's first row in the whole portfolio.
    With ids_as_written the text holds the frame's own ids, as a CSV written
    by pandas would; otherwise each row's number stands in the id column, and
    results() gives the frame's ids (in their own dtype) and index back.
    """

    def __init__(self, frame: Any, first_row: int = 1, ids_as_written: bool = False):
        import numpy as np

        self.frame = frame
        self.first_row = first_row
        numbers = np.arange(first_row, first_row + len(frame), dtype=np.int64)
        sent = frame if ids_as_written else frame.assign(id=numbers)
        self.text = _portfolio_text(sent)
        missing = sent.isna().to_numpy()
        id_columns = [c for c, name in enumerate(sent.columns) if name == "id"]
        missing[:, id_columns] = False
        self.missing = [(int(row), int(column)) for row, column in zip(*np.nonzero(missing))]

    def results(self, frame: Any):
        """The engine's frame, its rows named by row number, with the input's
        ids and index."""
        import numpy as np
        import pandas

        positions = frame["id"].astype(np.int64).to_numpy() - self.first_row
        if "id" in self.frame.columns:
            ids = self.frame["id"].take(positions).reset_index(drop=True)
            absent = ids.isna().to_numpy()
            if absent.any():
                # The command line's id for a row without one: its number.
                numbers = positions + self.first_row
                numeric = pandas.api.types.is_numeric_dtype(ids.dtype)
                ids = ids.where(~absent, pandas.Series(numbers if numeric else numbers.astype(str)))
        else:
            ids = pandas.Series(positions + self.first_row)
        frame["id"] = ids.to_numpy() if ids.dtype == object else ids.array
        if len(positions) == len(self.frame) and (positions == np.arange(len(positions))).all():
            frame.index = self.frame.index
        else:
            frame.index = self.frame.index.take(positions)
        return frame


def _frame_of(csv: bytes):
    import pandas

    header = csv[:csv.index(b"\n")].decode().split(",")
    not_a_number = ["", "nan", "-nan"]
    return pandas.read_csv(
        io.BytesIO(csv), float_precision="round_trip", keep_default_na=False,
        dtype={name: str for name in header if name in _TEXT_COLUMNS},
        na_values={name: not_a_number for name in header if name not in _TEXT_COLUMNS})


def portfolio(data: PortfolioData, implied: str | None = None, quote: str | None = None,
              record: Record | None = None, *, risk: bool = False, sensitivities: bool = False,
              steps: int | str = DEFAULT_STEPS, tolerance: float = DEFAULT_TOLERANCE,
              progress: Any = False, method: str = SERIES_METHOD):
    """Values every row of a portfolio, as ``brevant-cli --portfolio`` does.

    With implied=FIELD and quote=QUANTITY, each bond's implied value, as
    ``--portfolio FILE --implied FIELD --from QUANTITY`` gives it (see
    brevant.implied): the columns id, FIELD, QUANTITY and error; otherwise
    the values, the risk or the sensitivities.

    data is a path to the portfolio CSV, a pandas DataFrame or a mapping of
    arrays, with columns named by the record's fields (rho, ..., X, omega,
    paymentsPerYear, C), an optional id and, for implied values, the quotes
    in the column named quote; fields without a column come from record (the
    initial record when None). A file's empty cell takes the record's value
    too, but in a DataFrame or mapping a missing value (NaN, None, pd.NA) in
    a field's column fails its row ("row 2, column X: missing value"), and
    a missing quote fails its row in both. Returns a pandas DataFrame with
    the command line's columns: id, P, d, m, bond_price, spread_bp,
    default_probability and error; with risk=True the risk's columns; with
    sensitivities=True the long form, eight rows per bond. Every row keeps
    its place, its order and the single record's bits; a row that cannot be
    valued keeps its place with empty values and its message in error. For
    a DataFrame or mapping the result has the input's index (each label
    eight times in the long form) and its ids in their own dtype, the row's
    number where it has none; a file's ids are text. The rows are valued on
    all cores with the GIL released. What a row's record valued alone would
    be warned of (inputs outside the model, say) is warned of with
    DomainWarning, "row N: " before the command line's words (once and
    without a row for a field of record's that no column sets), at most 100
    warnings and then one that counts the rest. Raises ValueError when the
    header cannot be used and OSError when the file cannot be read. steps is
    every row's series step count, as ``--steps`` gives it, or "auto" with its
    tolerance (not with implied): a row whose Q does not settle then fails in
    its error column. method="two-factor" values every row by the two-factor
    method, with tolerance, in every mode, as ``--method two-factor
    --portfolio`` does: a row whose solve does not settle fails in its error
    column in the command line's words. progress=True shows the rows done on standard error as
    the rows are valued; a callable is called with the rows done instead, at
    most ten times a second and once at the end.
    """
    mode, field, quantity = _portfolio_mode(implied, quote, risk, sensitivities)
    steps, tolerance = _claim_series(steps, tolerance, method)
    told = _progress_of(progress)
    values = _record_of(record, {})._values()
    rows = None
    try:
        if isinstance(data, (str, bytes, os.PathLike)):
            run = _brevant.portfolio_of_file(_path_of(data), values, mode, steps, tolerance, field,
                                             quantity, progress=told)
        else:
            rows = _FrameRows(_pandas_frame(data))
            run = _brevant.portfolio_of_text(rows.text, values, mode, steps=steps,
                                             tolerance=tolerance, missing=rows.missing,
                                             field=field, quantity=quantity, progress=told)
    finally:
        _close(told)
    if run.problem is not None:
        raise ValueError(run.problem)
    _warn_rows(run.warnings, depth=1)
    frame = _frame_of(run.csv)
    return frame if rows is None else rows.results(frame)

