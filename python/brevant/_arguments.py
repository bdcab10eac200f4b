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


class _DefaultSteps(int):
    # The series' own step count as the functions' default: 200 to the
    # engine and in help(), yet told apart from a steps=200 the caller wrote,
    # which brevant-cli --steps 200 beside --method two-factor is refused as.
    __slots__ = ()

    def __reduce__(self):
        # Copied or pickled, the default stays the one default.
        return "DEFAULT_STEPS"


DEFAULT_STEPS = _DefaultSteps(SERIES_STEPS)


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


SERIES_METHOD = "series"
TWO_FACTOR_METHOD = "two-factor"
_METHODS = (SERIES_METHOD, TWO_FACTOR_METHOD)

# The functions the two-factor method does not go with, as brevant-cli
# refuses it with --file and --fit --bonds.
_TWO_FACTOR_REFUSAL = ('method="two-factor" goes with every function but report, value_file, '
                       'calibrate_bonds and brevant.distributed.value_file')


def _two_factor(method: Any) -> bool:
    # Whether method, as brevant-cli --method takes it, is the two-factor one.
    if not isinstance(method, str):
        raise TypeError(f"method must be text, not {type(method).__name__}")
    if method not in _METHODS:
        raise ValueError(f'method: {method!r} is neither "{SERIES_METHOD}" nor '
                         f'"{TWO_FACTOR_METHOD}"')
    return method == TWO_FACTOR_METHOD


def _series_only(method: Any) -> None:
    # The functions of a step count alone: the series' is the only method.
    if _two_factor(method):
        raise ValueError(_TWO_FACTOR_REFUSAL)


def _tolerance(tolerance: Any) -> float:
    tolerance = _real("tolerance", tolerance)
    least = _brevant.least_series_tolerance
    most = _brevant.most_series_tolerance
    if not least <= tolerance <= most:
        raise ValueError(f"tolerance must be a number from {least:g} to {most:g}, "
                         f"not {tolerance!r}")
    return tolerance


def _claim_series(steps: Any, tolerance: Any, method: Any = SERIES_METHOD) -> tuple[int, float]:
    # steps as _series_steps takes it, or "auto" with the tolerance that goes
    # with it, as brevant-cli --steps auto --tolerance; or the two-factor
    # method with its tolerance, as --method two-factor --tolerance. The
    # engine takes the method as steps of its own (_brevant.two_factor_steps).
    if _two_factor(method):
        # steps belongs to the series: any steps written, 200 too, is refused.
        if steps is not DEFAULT_STEPS:
            raise ValueError(f'steps goes with method="{SERIES_METHOD}"')
        return _brevant.two_factor_steps, _tolerance(tolerance)
    if isinstance(steps, str) and steps == AUTO_STEPS:
        return _brevant.auto_series_steps, _tolerance(tolerance)
    if tolerance != DEFAULT_TOLERANCE:
        raise ValueError(f'tolerance goes with steps="auto" or method="{TWO_FACTOR_METHOD}"')
    return _series_steps(steps), DEFAULT_TOLERANCE


def _converged(steps: int) -> bool:
    # Whether steps, as _claim_series gives them, carry an error estimate.
    return steps in (_brevant.auto_series_steps, _brevant.two_factor_steps)


def _dated_refusal(steps: int) -> str | None:
    # A dated bond takes a step count of the series alone, in the command
    # line's words.
    if steps == _brevant.two_factor_steps:
        return f'method="{TWO_FACTOR_METHOD}" does not go with a dated bond'
    if steps == _brevant.auto_series_steps:
        return 'steps="auto" does not go with a dated bond'
    return None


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

