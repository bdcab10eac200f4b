"""The fit of an issuer's fields to its bonds' quotes, as ``brevant-cli --fit
FIELDS --bonds FILE`` makes it."""

from __future__ import annotations

import os
from typing import TYPE_CHECKING, Any, NamedTuple, Sequence

from . import _brevant
from ._arguments import DEFAULT_STEPS, SERIES_METHOD, _series_only, _series_steps
from ._arguments import _RECORD_FIELDS
from ._calibration import _fitted_fields
from ._record import Record, _record_of
from ._risk import _portfolio_text

if TYPE_CHECKING:
    import pandas

__all__ = ["BondCalibration", "calibrate_bonds"]


class BondCalibration(NamedTuple):
    """A fit to an issuer's bonds: the first bond's record with the fitted
    fields, the quote's name (clean_price, yield or z_spread_bp), each
    bond's residual (its quantity less its quote, indexed by id) and the
    weighted RMSE, both in the quote's units, and the solver's iterations."""

    record: Record
    quote: str
    residuals: "pandas.Series"
    rmse: float
    iterations: int


def calibrate_bonds(data: Any, fit: Sequence[str] = ("X", "sigma"), record: Record | None = None,
                    *, steps: int = DEFAULT_STEPS,
                    method: str = SERIES_METHOD) -> BondCalibration:
    """Fits one to three of X, sigma and omega to one issuer's bonds.

    data is a portfolio, as ``brevant.portfolio`` takes it (a path, a pandas
    DataFrame or a mapping of arrays), with one quote column named
    clean_price, yield or z_spread_bp and an optional weight column; the
    fields without a column come from record. The fit minimises
    sum w (quantity - quote)^2 in the quote's units with Eigen's
    Levenberg-Marquardt, from the first bond's values of the fields.
    Raises ValueError when the book cannot be read or the fit made. The
    series is the only method, as for ``--fit --bonds``.
    """
    import pandas

    _series_only(method)
    steps = _series_steps(steps)
    record = _record_of(record, {})
    fit = _fitted_fields(fit)
    if isinstance(data, (str, bytes, os.PathLike)):
        with open(data, encoding="utf-8", newline="") as book:
            text = book.read()
    else:
        text = _portfolio_text(data)
    found = _brevant.fit_bonds(text, record._values(), list(fit), steps)
    fitted = record.replace(**dict(zip(_RECORD_FIELDS, found.record)))
    residuals = pandas.Series(found.residuals, index=pandas.Index(found.ids, name="id"),
                              name=f"residual_{found.quote}", dtype="float64")
    return BondCalibration(fitted, found.quote, residuals, found.rmse, found.iterations)
