"""What every function of the package does with its arguments: the record's
fields from the engine's table, real numbers and arrays of them, step counts,
and columns broadcast together as NumPy does."""

from __future__ import annotations

import numbers
from typing import Any, Union

import numpy as np

from . import _brevant

ArrayLike = Union[float, "np.ndarray", list, tuple]

# The record's fields come from the engine's table, in the order records
# cross into it; a claim's fields are the first of them.
_FIELD_TABLE = _brevant.record_fields()  # (name, option, help, input of a claim too)
_RECORD_FIELDS = tuple(name for name, _, _, _ in _FIELD_TABLE)
_CREDIT_FIELDS = tuple(name for name, _, _, claim_input in _FIELD_TABLE if claim_input)
_FIELD_INDEX = {name: index for index, name in enumerate(_RECORD_FIELDS)}
_INITIAL = dict(zip(_RECORD_FIELDS, _brevant.initial_record()))


def _real(name: str, value: Any) -> float:
    # bool is a Real to Python, but True as a maturity is a mistake.
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise TypeError(f"{name} must be a real number, not {type(value).__name__}")
    try:
        return float(value)
    except OverflowError:  # an int beyond double's range, say 10**400
        raise ValueError(f"{name} is too large for a double") from None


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
        raise ValueError('steps="auto" is taken by every function but report, value_file '
                         'and brevant.distributed')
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



def _shaped(values: np.ndarray, shape: tuple[int, ...]):
    # As NumPy's own functions do: scalars in, a NumPy scalar out.
    shaped = values.reshape(shape)
    return shaped[()] if shape == () else shaped

