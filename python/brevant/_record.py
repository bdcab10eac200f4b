"""Brevant's record: its eleven inputs, immutable, with the window's initial
values."""

from __future__ import annotations

import dataclasses
from typing import Any

from ._arguments import _INITIAL, _RECORD_FIELDS, _real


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
Record.__module__ = "brevant"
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



def _record_of(record: Record | None, fields: dict[str, Any]) -> Record:
    if record is None:
        record = Record()
    elif not isinstance(record, Record):
        raise TypeError(f"record must be a brevant.Record, not {type(record).__name__}")
    return record.replace(**fields) if fields else record

