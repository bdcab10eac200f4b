"""Ondrelle's discount curve: D(t) at the 50,000 maturities and their sum."""

from __future__ import annotations

import warnings
from typing import NamedTuple

import numpy as np

from . import _brevant
from ._arguments import _real
from ._errors import DomainWarning

_ONDRELLE_INITIAL = _brevant.initial_discount_sum_params()  # r, alpha, beta, eta


class DiscountCurve(NamedTuple):
    """Ondrelle's tabulation: D(t) at t = 0.01, 0.02, ..., 500 and 0.01 times their sum."""

    maturities: np.ndarray
    factors: np.ndarray
    integral: float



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


DiscountCurve.__module__ = "brevant"
