"""What quotes imply: implied values and curve fits, with the bits of
``brevant-cli --implied`` and ``--fit``; portfolios of quotes are a mode of
brevant.portfolio."""

from __future__ import annotations

import warnings
from typing import NamedTuple, Sequence

import numpy as np

from . import _brevant
from ._arguments import (
    _RECORD_FIELDS, DEFAULT_STEPS, DEFAULT_TOLERANCE, SERIES_METHOD, ArrayLike, _broadcast_columns,
    _claim_series, _dated_refusal, _numbers,
)
from ._dates import _DATED_TERMS, _dated_term_texts
from ._errors import DomainWarning, SeriesUnsettled
from ._record import Record, _record_of

FIELDS = ("X", "sigma", "omega")
QUANTITIES = ("spread_bp", "default_probability", "risky_zero_price", "bond_price", "clean_price",
              "yield", "z_spread_bp")
# The quantities of the coupon bond, whose principal is paid on the grid only.
_BOND_QUANTITIES = frozenset(QUANTITIES[3:])


class Unattainable(ValueError):
    """A target that no value of the field reaches at the record.

    The message is the command line's, naming the target and the range the
    quantity spans at the record; ``attainable`` is that range as (lowest,
    highest), the numbers the message names: the field's two ends or, where
    the quantity turns in sigma, its extreme in between. It never holds the
    target.
    """

    def __init__(self, message: str, attainable: tuple[float, float]):
        super().__init__(message)
        self.attainable = attainable


def _warn_off_grid(flat: list[np.ndarray], count: int, shape: tuple[int, ...]) -> None:
    """The command line's warning of a maturity off the payment grid, where
    the bond is valued without its principal; over arrays, one that counts
    the entries, in the words of the first entry off the grid."""
    maturity, payments = (_RECORD_FIELDS.index(name) for name in ("T", "paymentsPerYear"))
    grids = np.stack([np.broadcast_to(flat[maturity], (count,)),
                      np.broadcast_to(flat[payments], (count,))], axis=1)
    # Only T and paymentsPerYear place a maturity on the grid: one look per pair.
    _, firsts, counts = np.unique(grids, axis=0, return_index=True, return_counts=True)
    off, told = 0, []
    for first, entries in sorted(zip(firsts.tolist(), counts.tolist())):
        messages = _brevant.payment_grid_messages(
            tuple(float(column[0 if column.size == 1 else first])
                  for column in flat[:len(_RECORD_FIELDS)]))
        if messages:
            off += entries
            told = told or messages
    if shape == ():
        for message in told:
            warnings.warn(message, DomainWarning, stacklevel=3)
    elif off:
        warnings.warn(f"{off} of {count} targets' bonds are off the payment grid: {told[0]}",
                      DomainWarning, stacklevel=3)


def _checked(field: str, quantity: str) -> None:
    if field not in FIELDS:
        raise ValueError(f"{field!r} is not a field a quote implies (X, sigma or omega)")
    if quantity not in QUANTITIES:
        raise ValueError(f"{quantity!r} is not a quantity ({', '.join(QUANTITIES)})")


def implied(field: str, quantity: str, target: ArrayLike, record: Record | None = None, *,
            steps: int | str = DEFAULT_STEPS, tolerance: float = DEFAULT_TOLERANCE,
            method: str = SERIES_METHOD, **fields: ArrayLike):
    """The value of field at which quantity of the record comes nearest to target.

    field is "X", "sigma" or "omega"; quantity is "spread_bp",
    "default_probability" or "risky_zero_price" at the record's T, or the
    bond's "bond_price" (principal 100), "clean_price", "yield" or
    "z_spread_bp", as ``brevant.risk`` forms them. valuationDate and
    maturityDate, with dayCount, calendar and businessDayConvention, make
    the record a dated bond as ``brevant.risk`` takes them. target and any of the record's fields may be
    scalars or arrays, broadcast as NumPy does; each entry has the bits of
    ``brevant-cli --implied FIELD --from QUANTITY=VALUE`` for its record.
    steps (1 to 4000) is the default-probability series' step count, as
    ``--steps`` gives it, or "auto" with its tolerance, as for brevant.value:
    a target whose claims do not settle at the implied value raises
    SeriesUnsettled (over arrays, that entry is nan and a RuntimeWarning
    counts them). method="two-factor", with tolerance, finds every claim's
    Q by the two-factor method, as ``--method two-factor --implied`` does; a
    target whose solve does not settle is told as at "auto". A dated bond
    takes neither "auto" nor the two-factor method.

    For one target, one that no value reaches raises Unattainable with the
    attainable range; over arrays such entries are nan, and one
    RuntimeWarning counts them. Where sigma turns and a target is reached
    twice, the value nearest the record's own is taken, with a warning.

    >>> import brevant
    >>> brevant.implied("X", "spread_bp", 300, T=5)
    1.240820682469616
    """
    _checked(field, quantity)
    record = _record_of(record, {})
    dated = {name: fields.pop(name) for name in _DATED_TERMS if name in fields}
    terms = _dated_term_texts(dated, fields) if dated else None
    for name in fields:
        if name not in _RECORD_FIELDS:
            raise TypeError(f"implied() got an unexpected keyword argument {name!r}")
    columns = [_numbers(name, fields.get(name, getattr(record, name))) for name in _RECORD_FIELDS]
    columns.append(_numbers("target", target))
    shape, flat, count = _broadcast_columns(columns)
    steps, tolerance = _claim_series(steps, tolerance, method)
    refusal = None if terms is None else _dated_refusal(steps)
    if refusal is not None:
        raise ValueError(refusal)
    # A dated bond's schedule comes from its dates, not the payment grid.
    if terms is None and quantity in _BOND_QUANTITIES:
        _warn_off_grid(flat, count, shape)
    found = _brevant.implied_values(field, quantity, flat, count, steps, terms, tolerance)
    values, failures, others = found.values, found.failures, found.other_roots
    if found.unsettled:
        if shape == ():
            raise SeriesUnsettled(found.unsettled[0][1])
        warnings.warn(
            f"{len(found.unsettled)} of {count} targets do not settle: {found.unsettled[0][1]}",
            RuntimeWarning, stacklevel=2)
    if shape == ():
        if failures:
            _, message, attainable = failures[0]
            raise ValueError(message) if attainable is None else Unattainable(message, attainable)
        if others:
            warnings.warn(others[0][2], RuntimeWarning, stacklevel=2)
        return values[0]
    if failures:
        warnings.warn(
            f"{len(failures)} of {count} targets give no {field}: {failures[0][1]}",
            RuntimeWarning, stacklevel=2)
    if others:
        warnings.warn(
            f"{len(others)} of {count} targets are reached at a second {field} too; the values "
            f"nearest the records' own are taken", RuntimeWarning, stacklevel=2)
    return values.reshape(shape)


class Calibration(NamedTuple):
    """A curve fit: the fitted record, the residuals (fitted spread less quote)
    in bp, the weighted RMSE in bp and the solver's iterations."""

    record: Record
    residuals_bp: np.ndarray
    rmse_bp: float
    iterations: int


def _quote_column(name: str, value: ArrayLike) -> np.ndarray:
    # One entry per quote: a table of them would be flattened into quotes
    # that were never given.
    array = _numbers(name, value)
    if array.ndim > 1:
        raise ValueError(f"{name} must be one-dimensional, one entry per quote; it has the shape "
                         f"{array.shape}")
    return array.reshape(-1)


def _fitted_fields(fit: str | Sequence[str]) -> list[str]:
    """The fields a fit sets, one name or many, each checked."""
    fields = [fit] if isinstance(fit, str) else list(fit)
    for name in fields:
        if name not in FIELDS:
            raise ValueError(f"{name!r} is not a field a fit can set (X, sigma or omega)")
    return fields


def calibrate(maturities: ArrayLike, spreads_bp: ArrayLike, fit: Sequence[str] = ("X", "sigma"),
              weights: ArrayLike | None = None, record: Record | None = None, *,
              steps: int | str = DEFAULT_STEPS,
              tolerance: float = DEFAULT_TOLERANCE, method: str = SERIES_METHOD) -> Calibration:
    """Fits one to three of X, sigma and omega to quoted spreads, as
    ``brevant-cli --fit FIELDS --quotes FILE`` does.

    The fit minimises sum w (spread - quote)^2 with Eigen's
    Levenberg-Marquardt, from record's values (the initial record when None),
    the other fields kept; weights are 1 when None. rmse_bp is
    sqrt(sum w r^2 / sum w). steps is the series' step count, as ``--steps``
    gives it, or "auto" with its tolerance, as for brevant.value; or
    method="two-factor" with its tolerance, as ``--method two-factor --fit
    --quotes``. maturities, spreads_bp and weights hold one entry per quote (a scalar for
    one quote). Raises ValueError when the fit cannot be made: among others,
    when the quotes lie at fewer maturities than fields are fitted, or beyond
    the model's reach so that a field runs off where the spreads no longer
    depend on it; and SeriesUnsettled at "auto" or by the two-factor method
    when a quote's claim does not settle at the fitted values.
    """
    steps, tolerance = _claim_series(steps, tolerance, method)
    record = _record_of(record, {})
    fit = _fitted_fields(fit)
    T = _quote_column("maturities", maturities)
    spreads = _quote_column("spreads_bp", spreads_bp)
    w = np.ones_like(T) if weights is None else _quote_column("weights", weights)
    found = _brevant.fit_curve(record._values(), list(fit), T.tolist(), spreads.tolist(),
                               w.tolist(), steps, tolerance)
    if found.unsettled is not None:
        raise SeriesUnsettled(found.unsettled)
    fitted = record.replace(**dict(zip(_RECORD_FIELDS, found.record)))
    return Calibration(fitted, np.asarray(found.residuals_bp, dtype=np.float64), found.rmse_bp,
                       found.iterations)
