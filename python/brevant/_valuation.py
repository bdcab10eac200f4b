"""The bond's valuation, risky zero-coupon claims over arrays, and batch
files, with the bits of the window and of brevant-cli."""

from __future__ import annotations

import dataclasses
import os
import warnings
from typing import Any, Iterator, NamedTuple

import numpy as np

from . import _brevant
from ._arguments import (
    _CREDIT_FIELDS, _FIELD_INDEX, DEFAULT_STEPS, DEFAULT_TOLERANCE, SERIES_METHOD, ArrayLike,
    _broadcast_columns, _claim_series, _converged, _numbers, _series_only, _series_steps, _shaped,
)
from ._batch_warnings import _BatchWarnings
from ._errors import DomainWarning, NoParPrincipal, ScheduleRefused, SeriesUnsettled
from ._paths import PathLike
from ._paths import path_argument as _path_of
from ._record import Record, _record_of


class Valuation(NamedTuple):
    """A bond's valuation: par principal P, value d at P, ladder value m."""

    P: float
    d: float
    m: float


@dataclasses.dataclass(frozen=True, slots=True)
class BatchLineValue:
    """One valued line of a batch file.

    line is its number (from 1); T, C, X and rho are the values the line
    resolved to; P, d and m its valuation. refusal is the command line's
    message when the schedule was refused (P, d and m are then nan), else None;
    no_par_principal is its message when P is no par principal, else None.
    """

    line: int
    T: float
    C: float
    X: float
    rho: float
    P: float
    d: float
    m: float
    refusal: str | None
    no_par_principal: str | None = None


class TermStructure(NamedTuple):
    """Risky zero-coupon claims by maturity, as arrays of one shape."""

    T: np.ndarray
    default_probability: np.ndarray
    discount_factor: np.ndarray
    risky_zero_price: np.ndarray
    spread_bp: np.ndarray  # -1e4 ln(risky_zero_price / discount_factor) / T

    def plot(self, axes=None):
        """The spread in bp and Q by T in years, with matplotlib (Debian's
        python3-matplotlib, an optional dependency): two axes, made side by
        side when axes is None; returns them."""
        from ._plotting import plot_term_structure

        return plot_term_structure(self, axes)


class ConvergedTermStructure(NamedTuple):
    """A term structure at ``steps="auto"`` or ``method="two-factor"``:
    TermStructure's arrays and the estimate of each default probability's
    distance from the series' limit, or from the model's own."""

    T: np.ndarray
    default_probability: np.ndarray
    discount_factor: np.ndarray
    risky_zero_price: np.ndarray
    spread_bp: np.ndarray
    default_probability_error: np.ndarray



def _claim_arrays(function: str, T: ArrayLike, record: Record | None, fields: dict[str, Any],
                  steps: Any, tolerance: Any, method: Any):
    steps, tolerance = _claim_series(steps, tolerance, method)
    record = _record_of(record, {})
    for name in fields:
        if name not in _CREDIT_FIELDS or name == "T":
            raise TypeError(f"{function}() got an unexpected keyword argument {name!r}")
    columns = [
        _numbers(name, T if name == "T" else fields.get(name, getattr(record, name)))
        for name in _CREDIT_FIELDS
    ]
    shape, flat, count = _broadcast_columns(columns)
    # The caller's caller is the user's code.
    told = _brevant.claim_column_warnings(flat)
    for message in told:
        warnings.warn(message, DomainWarning, stacklevel=3)
    outside_model = bool(told)
    # A term structure is the command line's: beta = 0 there is its limit,
    # where a claim's price is the formula's NaN.
    found = _brevant.value_claim_columns(flat, count, steps, tolerance,
                                         beta_limit=function == "term_structure")
    probabilities, factors, prices = (found.default_probability, found.discount_factor,
                                      found.risky_zero_price)
    maturity = flat[_CREDIT_FIELDS.index("T")]
    maturities = maturity if maturity.size == count else np.full(count, maturity[0])
    # Inputs outside the model already say their values are no prices.
    outside = None if outside_model else _brevant.probability_range_message(
        maturities, probabilities)
    if outside is not None:
        warnings.warn(outside, DomainWarning, stacklevel=3)
    # A Q outside [0, 1] already says the series cannot be read as one.
    fall = None if outside_model or outside is not None else _brevant.probability_fall_message(
        maturities, probabilities)
    if fall is not None:
        warnings.warn(fall, DomainWarning, stacklevel=3)
    if found.unsettled is not None:
        raise SeriesUnsettled(found.unsettled)
    errors = found.default_probability_error if _converged(steps) else None
    return shape, maturities, probabilities, factors, prices, errors



def risky_zero_price(T: ArrayLike, record: Record | None = None, *,
                     steps: int | str = DEFAULT_STEPS, tolerance: float = DEFAULT_TOLERANCE,
                     method: str = SERIES_METHOD, **fields: ArrayLike):
    """The price D (1 - omega Q) of a claim paying 1 at T, losing omega on default.

    T and any of the credit fields (rho, sigma, eta, beta, alpha, r, X, omega)
    may be scalars or arrays, broadcast together as NumPy does; the other
    fields come from record (the initial record when None). Every price has
    the bits of pricing that claim alone. The claims are priced on all cores
    with the GIL released. steps (1 to 4000) refines the default-probability
    series, at a cost that grows as its square; 200 is the model's own.
    steps="auto" takes the series' limit instead, extrapolated over step
    counts until its estimated error is within tolerance (1e-8 to 1e-2), as
    ``--steps auto --tolerance`` does; SeriesUnsettled is raised when 4,000
    steps cannot bring a Q within it.

    method="two-factor" finds Q from the model's dynamics in the log ratio
    and the rate instead, as ``--method two-factor`` does, to tolerance (by
    default 1e-5); steps then stays unset. The claims whose other fields
    agree are one record's, solved once for all their maturities, as
    ``--term-structure`` solves its list; the records are solved side by
    side. SeriesUnsettled is raised when the finest grid misses the
    tolerance, or when the record has no such equation (sigma or beta not
    positive, eta negative, |rho| above 1, X not above 1).
    """
    shape, _, _, _, prices, _ = _claim_arrays("risky_zero_price", T, record, fields, steps,
                                              tolerance, method)
    return _shaped(prices, shape)


def default_probability(T: ArrayLike, record: Record | None = None, *,
                        steps: int | str = DEFAULT_STEPS, tolerance: float = DEFAULT_TOLERANCE,
                        method: str = SERIES_METHOD, **fields: ArrayLike):
    """Q, the probability of default before T from the first-passage series
    of steps steps, or by method="two-factor" from the model's dynamics.

    Arguments as for risky_zero_price.
    """
    shape, _, probabilities, _, _, _ = _claim_arrays("default_probability", T, record, fields,
                                                     steps, tolerance, method)
    return _shaped(probabilities, shape)


def term_structure(T: ArrayLike, record: Record | None = None, *,
                   steps: int | str = DEFAULT_STEPS, tolerance: float = DEFAULT_TOLERANCE,
                   method: str = SERIES_METHOD,
                   **fields: ArrayLike) -> TermStructure | ConvergedTermStructure:
    """Maturities T with their default probability, discount factor, risky
    zero-coupon price and credit spread in basis points, as arrays.

    Arguments as for risky_zero_price; a scalar T gives arrays of one entry.
    At steps="auto" and with method="two-factor" the result is a
    ConvergedTermStructure, whose default_probability_error holds each Q's
    estimate, as ``--term-structure`` prints it.
    """
    shape, maturities, probabilities, factors, prices, errors = _claim_arrays(
        "term_structure", T, record, fields, steps, tolerance, method)
    spreads = _brevant.credit_spreads(maturities, prices, factors)
    shape = shape if shape != () else (1,)
    columns = [maturities, probabilities, factors, prices, spreads]
    if errors is None:
        return TermStructure(*(column.reshape(shape) for column in columns))
    return ConvergedTermStructure(*(column.reshape(shape) for column in columns + [errors]))


def value(record: Record | None = None, *, steps: int | str = DEFAULT_STEPS,
          tolerance: float = DEFAULT_TOLERANCE, method: str = SERIES_METHOD,
          **fields: float) -> Valuation:
    """P, d and m of the bond record describes, as "Run Single" finds them.

    fields change the record's fields for this valuation. Warns with
    DomainWarning of each input outside the model's range. Raises
    ScheduleRefused for a schedule of more payment dates than the engine
    prices, and NoParPrincipal, carrying the valuation, when the P the search
    ends on is no par principal. steps is every date's series step count, or
    "auto" with its tolerance, as for risky_zero_price; at "auto" a date whose
    Q does not settle raises SeriesUnsettled. method="two-factor" values every
    date's Q by the model's dynamics, one solve for all dates, as
    ``--method two-factor`` does, with tolerance as for risky_zero_price; a
    solve that does not settle raises SeriesUnsettled.
    """
    steps, tolerance = _claim_series(steps, tolerance, method)
    values = _record_of(record, fields)._values()
    found = _brevant.value_record(values, steps, tolerance)
    if found.unsettled is not None:
        raise SeriesUnsettled(found.unsettled)
    for message in found.warnings:
        warnings.warn(message, DomainWarning, stacklevel=2)
    if found.refusal is not None:
        raise ScheduleRefused(found.refusal)
    valuation = Valuation(found.P, found.d, found.m)
    if found.no_par_principal is not None:
        raise NoParPrincipal(found.no_par_principal, valuation=valuation)
    return valuation


def _line_failure(kind: type[ScheduleRefused] | type[NoParPrincipal], lines: list[tuple[int, str]],
                  count: int | None = None, report_text: str | None = None):
    # The first failed line's message and how many more failed alike.
    line, message = lines[0]
    more = (count if count is not None else len(lines)) - 1
    text = f"line {line}: {message}"
    if more > 0:
        verb = "refused" if kind is ScheduleRefused else "with no par principal"
        text += f" ({more} more line{'s' if more > 1 else ''} {verb})"
    return kind(text, line=line, report=report_text)


def report(path: PathLike, record: Record | None = None, *, steps: int = DEFAULT_STEPS,
           method: str = SERIES_METHOD) -> str:
    """The report ``brevant-cli --file`` writes for the batch file at path, byte for byte.

    Fields the file does not set come from record (the initial record when
    None). Raises OSError (with the absolute path and the system's reason)
    when the file cannot be read, ScheduleRefused, carrying the whole report,
    when a line's schedule was refused, and otherwise NoParPrincipal, also
    carrying the whole report, when a line's P is no par principal. Inputs
    outside the model are warned of with DomainWarning as the command line
    warns of them. steps is every line's series step count, as ``--steps``
    gives it; the series is the only method, as for ``--file``.
    """
    _series_only(method)
    steps = _series_steps(steps)
    values = _record_of(record, {})._values()
    found = _brevant.file_report(_path_of(path), values, steps)
    batch_warnings = _BatchWarnings(values, depth=1)
    batch_warnings.lines(found.warnings, depth=1)
    batch_warnings.close(depth=1)
    if found.refused:
        raise _line_failure(ScheduleRefused, found.refused, report_text=found.report)
    if found.no_par_principal:
        raise _line_failure(NoParPrincipal, found.no_par_principal, report_text=found.report)
    return found.report


_BATCH_FIELDS = _brevant.batch_field_names


def _local_chunk_lines() -> int:
    # Enough lines per chunk to keep every core busy while the next is read.
    return max(64, 16 * (os.cpu_count() or 1))


def value_file(path: PathLike, record: Record | None = None, *,
               steps: int = DEFAULT_STEPS, method: str = SERIES_METHOD) -> Iterator[BatchLineValue]:
    """Values the batch file at path line by line, as "Run from File" does.

    Yields one BatchLineValue per line in file order. The file is read as the
    values are taken, a chunk of lines at a time valued on all cores, so it
    is never held whole. It is opened at once: OSError comes from this call,
    or from the iteration when a read fails part way. Inputs outside the
    model are warned of with DomainWarning as the command line warns of them,
    each line's as it is yielded. steps is every line's series step count,
    as ``--steps`` gives it; the series is the only method, as for report.
    """
    _series_only(method)
    steps = _series_steps(steps)
    record_values = _record_of(record, {})._values()
    chunks = _brevant.ResolvedLineChunks(_path_of(path), record_values, _local_chunk_lines())
    batch_warnings = _BatchWarnings(record_values, depth=1)

    def lines() -> Iterator[BatchLineValue]:
        try:
            for first_line, records, unread in chunks:
                values, refused, no_par, told = _brevant.value_lines(first_line, records, unread,
                                                                     steps)
                refusals = dict(refused)
                faults = dict(no_par)
                warned: dict[int, list[tuple[int, str]]] = {}
                for line, text in told:
                    warned.setdefault(line, []).append((line, text))
                for offset, (row, (P, d, m)) in enumerate(zip(records.tolist(), values.tolist())):
                    line = first_line + offset
                    batch_warnings.lines(warned.get(line, []), depth=1)
                    yield BatchLineValue(line, *(row[_FIELD_INDEX[name]] for name in _BATCH_FIELDS),
                                         P, d, m, refusals.get(line), faults.get(line))
            batch_warnings.close(depth=1)
        finally:
            chunks.close()

    return lines()



# Named as the package hands them on.
for _public in (Valuation, BatchLineValue, TermStructure, ConvergedTermStructure):
    _public.__module__ = "brevant"
