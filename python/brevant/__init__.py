"""Brevant's engine from Python: the same bits as the windows and brevant-cli.

Value a defaultable coupon bond, price risky zero-coupon claims over NumPy
arrays on every core, read a batch file as ``brevant-cli --file`` reads it,
and tabulate Ondrelle's discount curve.

>>> import brevant
>>> brevant.value(brevant.Record()).P
64.00841856303455
>>> brevant.value(brevant.Record(T=1)).P
57.791541365042896

The engine runs with the GIL released, so other Python threads go on
meanwhile; Ctrl-C stops it and raises KeyboardInterrupt at once.
``brevant.distributed`` values a batch file across a Dask cluster.
"""

from __future__ import annotations

import dataclasses
import numbers
import os
import warnings
from typing import Any, Iterator, NamedTuple, Union

import numpy as np

from . import _brevant
from ._paths import PathLike
from ._paths import path_argument as _path_of

__version__: str = _brevant.__version__

__all__ = [
    "MOST_SERIES_STEPS",
    "SERIES_STEPS",
    "BatchLineValue",
    "Calibration",
    "ConvergedTermStructure",
    "DiscountCurve",
    "DomainWarning",
    "NoParPrincipal",
    "Record",
    "ScheduleRefused",
    "SeriesUnsettled",
    "TermStructure",
    "Unattainable",
    "Valuation",
    "calibrate",
    "default_probability",
    "discount_curve",
    "discount_integral",
    "implied",
    "portfolio",
    "report",
    "risky_zero_price",
    "term_structure",
    "value",
    "value_file",
    "Risk",
    "Sensitivities",
    "Sensitivity",
    "risk",
    "sensitivities",
]

ArrayLike = Union[float, "np.ndarray", list, tuple]


class ScheduleRefused(ValueError):
    """A schedule with more payment dates than the engine prices.

    The message is the command line's. For a batch file, ``line`` is the
    number of the first refused line and ``report`` the whole report, in which
    each refused line shows P and m as nan; both are None for one record.
    """

    def __init__(self, message: str, line: int | None = None, report: str | None = None):
        super().__init__(message)
        self.line = line
        self.report = report


class SeriesUnsettled(ValueError):
    """At ``steps="auto"``, a default probability that 4,000 steps do not
    bring within the tolerance of the series' limit. The message is the
    command line's."""


class DomainWarning(Warning):
    """Inputs outside the model's domain; the values are still the model's.

    The message is the command line's: the field, its value and its range.
    """


class NoParPrincipal(ValueError):
    """The four secant passes ended on a P that is no par principal.

    P is not finite, or no principal makes the bond worth par (V - P does not
    vanish, against the coupons' value), or only a negative one does. The
    message is the command line's. For one record, ``valuation`` holds P, d
    and m as the search left them; for a batch file, ``line`` is the number
    of the first such line and ``report`` the whole report, in which every
    line stands as the command line writes it.
    """

    def __init__(self, message: str, valuation: Valuation | None = None,
                 line: int | None = None, report: str | None = None):
        super().__init__(message)
        self.valuation = valuation
        self.line = line
        self.report = report


# The record's fields come from the engine's table, in the order records
# cross into it; a claim's fields are the first of them.
_FIELD_TABLE = _brevant.record_fields()  # (name, option, help, input of a claim too)
_RECORD_FIELDS = tuple(name for name, _, _, _ in _FIELD_TABLE)
_CREDIT_FIELDS = tuple(name for name, _, _, claim_input in _FIELD_TABLE if claim_input)
_FIELD_INDEX = {name: index for index, name in enumerate(_RECORD_FIELDS)}
_INITIAL = dict(zip(_RECORD_FIELDS, _brevant.initial_record()))
_ONDRELLE_INITIAL = _brevant.initial_discount_sum_params()  # r, alpha, beta, eta


def _real(name: str, value: Any) -> float:
    # bool is a Real to Python, but True as a maturity is a mistake.
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise TypeError(f"{name} must be a real number, not {type(value).__name__}")
    try:
        return float(value)
    except OverflowError:  # an int beyond double's range, say 10**400
        raise ValueError(f"{name} is too large for a double") from None


class _RecordMethods:
    __slots__ = ()

    def __post_init__(self) -> None:
        for name in _RECORD_FIELDS:
            object.__setattr__(self, name, _real(name, getattr(self, name)))

    def replace(self, **fields: float) -> Record:
        """A copy with the given fields changed."""
        return dataclasses.replace(self, **fields)

    def _values(self) -> tuple[float, ...]:
        return tuple(getattr(self, name) for name in _RECORD_FIELDS)


Record = dataclasses.make_dataclass(
    "Record",
    [(name, float, dataclasses.field(default=_INITIAL[name])) for name in _RECORD_FIELDS],
    bases=(_RecordMethods,), frozen=True, kw_only=True, slots=True)
Record.__module__ = __name__
Record.__doc__ = """Brevant's eleven inputs; the defaults are the window's initial values.

    rho: correlation of the asset-value and short-rate shocks
    sigma: volatility of the asset value
    eta, beta, alpha, r: the short rate's volatility, mean-reversion speed,
        drift constant (drift alpha - beta r) and value today
    T: maturity in years
    X: today's ratio of asset value to default threshold
    omega: fraction lost in default
    paymentsPerYear: coupon payments per year (the window's "dt     1/")
    C: coupon per year

    Records are immutable; ``record.replace(T=1)`` gives a changed copy.
    """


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


class ConvergedTermStructure(NamedTuple):
    """A term structure at ``steps="auto"``: TermStructure's arrays and the
    estimate of each default probability's distance from the series' limit."""

    T: np.ndarray
    default_probability: np.ndarray
    discount_factor: np.ndarray
    risky_zero_price: np.ndarray
    spread_bp: np.ndarray
    default_probability_error: np.ndarray


class DiscountCurve(NamedTuple):
    """Ondrelle's tabulation: D(t) at t = 0.01, 0.02, ..., 500 and 0.01 times their sum."""

    maturities: np.ndarray
    factors: np.ndarray
    integral: float


def _record_of(record: Record | None, fields: dict[str, Any]) -> Record:
    if record is None:
        record = Record()
    elif not isinstance(record, Record):
        raise TypeError(f"record must be a brevant.Record, not {type(record).__name__}")
    return record.replace(**fields) if fields else record


def _numbers(name: str, value: Any) -> np.ndarray:
    # A mask would have to be carried into every result and kept out of the
    # warnings; refused, the caller says what masked entries mean.
    if isinstance(value, np.ma.MaskedArray):
        raise TypeError(f"{name} is a masked array; pass {name}.filled(value) or "
                        f"{name}.compressed() instead")
    if isinstance(value, np.ndarray):
        array = value
    elif isinstance(value, (list, tuple)) or hasattr(value, "__array__"):
        array = np.asarray(value)
    else:
        return np.asarray(_real(name, value), dtype=np.float64)
    if array.dtype == object:
        # Python ints beyond int64, such as 2**64, give an array of objects.
        return np.array([_real(name, entry) for entry in array.flat],
                        dtype=np.float64).reshape(array.shape)
    if array.dtype.kind not in "iuf":
        raise TypeError(f"{name} must hold real numbers, not {array.dtype}")
    return array.astype(np.float64, copy=False)


SERIES_STEPS = _brevant.series_steps
MOST_SERIES_STEPS = _brevant.most_series_steps


AUTO_STEPS = "auto"
DEFAULT_TOLERANCE = _brevant.default_series_tolerance


def _series_steps(steps: Any) -> int:
    # A whole number, as brevant-cli --steps takes it; NumPy's integers too.
    if isinstance(steps, str) and steps == AUTO_STEPS:
        raise ValueError('steps="auto" is taken by risky_zero_price, default_probability, '
                         'term_structure and value only')
    if isinstance(steps, bool) or not isinstance(steps, numbers.Integral):
        raise TypeError(f"steps must be a whole number, not {type(steps).__name__}")
    if not 1 <= steps <= MOST_SERIES_STEPS:
        raise ValueError(f"steps must be a whole number from 1 to {MOST_SERIES_STEPS}, not {steps}")
    return int(steps)


def _claim_series(steps: Any, tolerance: Any) -> tuple[int, float]:
    # steps as _series_steps takes it, or "auto" with the tolerance that goes
    # with it, as brevant-cli --steps auto --tolerance.
    if isinstance(steps, str) and steps == AUTO_STEPS:
        tolerance = _real("tolerance", tolerance)
        least = _brevant.least_series_tolerance
        most = _brevant.most_series_tolerance
        if not least <= tolerance <= most:
            raise ValueError(f"tolerance must be a number from {least:g} to {most:g}, "
                             f"not {tolerance!r}")
        return _brevant.auto_series_steps, tolerance
    if tolerance != DEFAULT_TOLERANCE:
        raise ValueError('tolerance goes with steps="auto"')
    return _series_steps(steps), DEFAULT_TOLERANCE


def _broadcast_columns(columns: list[np.ndarray]):
    """The columns' broadcast shape, each column flat (one entry when it holds
    one, as the engine takes it, else one per element), and the count."""
    shape = np.broadcast_shapes(*(column.shape for column in columns))
    flat = [
        column.reshape(1)
        if column.size == 1
        else np.ascontiguousarray(np.broadcast_to(column, shape)).reshape(-1)
        for column in columns
    ]
    return shape, flat, int(np.prod(shape, dtype=np.int64))


def _claim_arrays(function: str, T: ArrayLike, record: Record | None, fields: dict[str, Any],
                  steps: Any, tolerance: Any):
    steps, tolerance = _claim_series(steps, tolerance)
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
    probabilities, factors, prices, errors, unsettled = _brevant.value_claim_columns(
        flat, count, steps, tolerance)
    maturity = flat[_CREDIT_FIELDS.index("T")]
    maturities = maturity if maturity.size == count else np.full(count, maturity[0])
    # Inputs outside the model already say their values are no prices.
    outside = None if outside_model else _brevant.probability_range_message(
        maturities, probabilities)
    if outside is not None:
        warnings.warn(outside, DomainWarning, stacklevel=3)
    if unsettled is not None:
        raise SeriesUnsettled(unsettled)
    converged = steps == _brevant.auto_series_steps
    return shape, maturities, probabilities, factors, prices, errors if converged else None


def _shaped(values: np.ndarray, shape: tuple[int, ...]):
    # As NumPy's own functions do: scalars in, a NumPy scalar out.
    shaped = values.reshape(shape)
    return shaped[()] if shape == () else shaped


def risky_zero_price(T: ArrayLike, record: Record | None = None, *,
                     steps: int | str = SERIES_STEPS, tolerance: float = DEFAULT_TOLERANCE,
                     **fields: ArrayLike):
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
    """
    shape, _, _, _, prices, _ = _claim_arrays("risky_zero_price", T, record, fields, steps,
                                              tolerance)
    return _shaped(prices, shape)


def default_probability(T: ArrayLike, record: Record | None = None, *,
                        steps: int | str = SERIES_STEPS, tolerance: float = DEFAULT_TOLERANCE,
                        **fields: ArrayLike):
    """Q, the probability of default before T from the first-passage series of steps steps.

    Arguments as for risky_zero_price.
    """
    shape, _, probabilities, _, _, _ = _claim_arrays("default_probability", T, record, fields,
                                                     steps, tolerance)
    return _shaped(probabilities, shape)


def term_structure(T: ArrayLike, record: Record | None = None, *,
                   steps: int | str = SERIES_STEPS, tolerance: float = DEFAULT_TOLERANCE,
                   **fields: ArrayLike) -> TermStructure | ConvergedTermStructure:
    """Maturities T with their default probability, discount factor, risky
    zero-coupon price and credit spread in basis points, as arrays.

    Arguments as for risky_zero_price; a scalar T gives arrays of one entry.
    At steps="auto" the result is a ConvergedTermStructure, whose
    default_probability_error holds each Q's estimate.
    """
    shape, maturities, probabilities, factors, prices, errors = _claim_arrays(
        "term_structure", T, record, fields, steps, tolerance)
    spreads = _brevant.credit_spreads(maturities, prices, factors)
    shape = shape if shape != () else (1,)
    columns = [maturities, probabilities, factors, prices, spreads]
    if errors is None:
        return TermStructure(*(column.reshape(shape) for column in columns))
    return ConvergedTermStructure(*(column.reshape(shape) for column in columns + [errors]))


def value(record: Record | None = None, *, steps: int | str = SERIES_STEPS,
          tolerance: float = DEFAULT_TOLERANCE, **fields: float) -> Valuation:
    """P, d and m of the bond record describes, as "Run Single" finds them.

    fields change the record's fields for this valuation. Warns with
    DomainWarning of each input outside the model's range. Raises
    ScheduleRefused for a schedule of more payment dates than the engine
    prices, and NoParPrincipal, carrying the valuation, when the P the search
    ends on is no par principal. steps is every date's series step count, or
    "auto" with its tolerance, as for risky_zero_price; at "auto" a date whose
    Q does not settle raises SeriesUnsettled.
    """
    steps, tolerance = _claim_series(steps, tolerance)
    values = _record_of(record, fields)._values()
    P, d, m, refusal, fault, told, unsettled = _brevant.value_record(values, steps, tolerance)
    if unsettled is not None:
        raise SeriesUnsettled(unsettled)
    for message in told:
        warnings.warn(message, DomainWarning, stacklevel=2)
    if refusal is not None:
        raise ScheduleRefused(refusal)
    if fault is not None:
        raise NoParPrincipal(fault, valuation=Valuation(P, d, m))
    return Valuation(P, d, m)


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


def report(path: PathLike, record: Record | None = None, *, steps: int = SERIES_STEPS) -> str:
    """The report ``brevant-cli --file`` writes for the batch file at path, byte for byte.

    Fields the file does not set come from record (the initial record when
    None). Raises OSError (with the absolute path and the system's reason)
    when the file cannot be read, ScheduleRefused, carrying the whole report,
    when a line's schedule was refused, and otherwise NoParPrincipal, also
    carrying the whole report, when a line's P is no par principal. Inputs
    outside the model are warned of with DomainWarning as the command line
    warns of them. steps is every line's series step count, as ``--steps``
    gives it.
    """
    steps = _series_steps(steps)
    values = _record_of(record, {})._values()
    text, refused, no_par, told = _brevant.file_report(_path_of(path), values, steps)
    batch_warnings = _BatchWarnings(values, depth=1)
    batch_warnings.lines(told, depth=1)
    batch_warnings.close(depth=1)
    if refused:
        raise _line_failure(ScheduleRefused, refused, report_text=text)
    if no_par:
        raise _line_failure(NoParPrincipal, no_par, report_text=text)
    return text


_BATCH_FIELDS = _brevant.batch_field_names
_WARNINGS_SHOWN = 100  # as brevant-cli --file shows them


class _BatchWarnings:
    """A batch file's DomainWarnings as brevant-cli --file gives them: the
    holding record's inputs outside the model once, then each line's
    warnings in the engine's words, at most 100 in all, then one that counts
    the rest. A portfolio's rows are told by the same rule, with no record
    of their own (record_values None).

    depth is how many frames lie between the user's code and the function
    that calls the method, so that each warning names the user's line.
    """

    def __init__(self, record_values: tuple[float, ...] | None, depth: int):
        self._given = 0
        if record_values is not None:
            for message in _brevant.batch_findings(record_values):
                self._warn(message, depth + 1)

    def _warn(self, message: str, depth: int) -> None:
        self._given += 1
        if self._given <= _WARNINGS_SHOWN:
            warnings.warn(message, DomainWarning, stacklevel=depth + 2)

    def lines(self, told: list[tuple[int, str]], depth: int) -> None:
        for _, text in told:
            self._warn(text, depth + 1)

    def close(self, depth: int) -> None:
        if self._given > _WARNINGS_SHOWN:
            warnings.warn(f"{self._given - _WARNINGS_SHOWN} more warnings not shown",
                          DomainWarning, stacklevel=depth + 2)


def _local_chunk_lines() -> int:
    # Enough lines per chunk to keep every core busy while the next is read.
    return max(64, 16 * (os.cpu_count() or 1))


def value_file(path: PathLike, record: Record | None = None, *,
               steps: int = SERIES_STEPS) -> Iterator[BatchLineValue]:
    """Values the batch file at path line by line, as "Run from File" does.

    Yields one BatchLineValue per line in file order. The file is read as the
    values are taken, a chunk of lines at a time valued on all cores, so it
    is never held whole. It is opened at once: OSError comes from this call,
    or from the iteration when a read fails part way. Inputs outside the
    model are warned of with DomainWarning as the command line warns of them,
    each line's as it is yielded. steps is every line's series step count,
    as ``--steps`` gives it.
    """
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


def _discount_curve(r: float, alpha: float, beta: float, eta: float) -> DiscountCurve:
    warning = _brevant.mean_reversion_warning(_real("beta", beta))
    if warning is not None:
        # Called by the two functions below: the user's line is two up.
        warnings.warn(warning, DomainWarning, stacklevel=3)
    maturities, factors, integral = _brevant.discount_curve(
        _real("r", r), _real("alpha", alpha), _real("beta", beta), _real("eta", eta))
    return DiscountCurve(maturities, factors, integral)


def discount_curve(*, r: float = _ONDRELLE_INITIAL[0],
                   alpha: float = _ONDRELLE_INITIAL[1],
                   beta: float = _ONDRELLE_INITIAL[2],
                   eta: float = _ONDRELLE_INITIAL[3]) -> DiscountCurve:
    """Ondrelle's tabulation of D(t) at the 50,000 maturities 0.01, 0.02, ..., 500.

    The defaults are Ondrelle's initial record; alpha 0, beta 1e-8, eta 0 are
    its "Zeros". integral is the number ondrelle-cli prints. A beta outside
    the model (beta <= 0) is warned of with DomainWarning, as ondrelle-cli
    warns of it.
    """
    return _discount_curve(r, alpha, beta, eta)


def discount_integral(*, r: float = _ONDRELLE_INITIAL[0],
                      alpha: float = _ONDRELLE_INITIAL[1],
                      beta: float = _ONDRELLE_INITIAL[2],
                      eta: float = _ONDRELLE_INITIAL[3]) -> float:
    """0.01 times the sum of the 50,000 discount factors: ondrelle-cli's integral."""
    return _discount_curve(r, alpha, beta, eta).integral


# What quotes imply; last, since it uses the names above.
from ._calibration import Calibration, Unattainable, calibrate, implied  # noqa: E402
# The risk figures, and portfolios in every mode, implied values included.
from ._risk import Risk, Sensitivities, Sensitivity, portfolio, risk, sensitivities  # noqa: E402
