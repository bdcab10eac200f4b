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

# The package's face: every name is defined in a module of its own and only
# handed on here.
from __future__ import annotations

from . import _brevant
from ._arguments import MOST_SERIES_STEPS, SERIES_STEPS, ArrayLike
from ._bond_fit import BondCalibration, calibrate_bonds
from ._calibration import Calibration, Unattainable, calibrate, implied
from ._discount_curve import DiscountCurve, discount_curve, discount_integral
from ._errors import DomainWarning, NoParPrincipal, ScheduleRefused, SeriesUnsettled
from ._paths import PathLike
from ._record import Record
from ._risk import Risk, Sensitivities, Sensitivity, portfolio, risk, sensitivities
from ._valuation import (
    BatchLineValue, ConvergedTermStructure, TermStructure, Valuation, default_probability, report,
    risky_zero_price,
    term_structure, value, value_file,
)

__version__: str = _brevant.__version__

__all__ = [
    "MOST_SERIES_STEPS",
    "SERIES_STEPS",
    "BatchLineValue",
    "BondCalibration",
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
    "calibrate_bonds",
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
