"""A dated bond's terms from Python: dates as datetime.date,
numpy.datetime64, pandas Timestamps at midnight or ISO text, and the names
of the day count, calendar and business-day convention."""

from __future__ import annotations

from typing import Any

from . import _brevant

_DATED_TERMS = tuple(_brevant.dated_term_fields())
_DATES = ("valuationDate", "maturityDate")


def _date_text(name: str, value: Any) -> str:
    """An ISO date from a datetime.date, a numpy.datetime64 or a string."""
    import datetime

    import numpy

    if isinstance(value, str):
        return value
    if isinstance(value, datetime.datetime):  # pandas.Timestamp too
        if value.time() != datetime.time(0) or value.tzinfo is not None:
            raise ValueError(f"{name}: {value} is not a date: it has a time of day")
        return value.date().isoformat()
    if isinstance(value, datetime.date):
        return value.isoformat()
    if isinstance(value, numpy.datetime64):
        day = value.astype("datetime64[D]")
        if day != value:
            raise ValueError(f"{name}: {value} is not a date: it has a time of day")
        return str(day)
    raise TypeError(f"{name} must be a datetime.date, a numpy.datetime64 or an ISO string, "
                    f"not {type(value).__name__}")



def _dated_term_texts(terms: dict[str, Any], fields: dict[str, Any]) -> list[str]:
    """The five terms as the engine takes them, the dates checked to be given
    and T not beside them; the others default as the command line's do."""
    if any(name not in terms for name in _DATES):
        raise ValueError("a dated bond needs both valuationDate and maturityDate")
    if "T" in fields:
        raise ValueError("maturityDate goes in place of T")
    texts = []
    for name, default in zip(_DATED_TERMS, _brevant.dated_term_defaults()):
        value = terms.get(name, default)
        if name in _DATES:
            texts.append(_date_text(name, value))
        elif isinstance(value, str):
            texts.append(value)
        else:
            raise TypeError(f"{name} must be a string, not {type(value).__name__}")
    return texts
