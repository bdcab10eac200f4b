# The extension module under the brevant package; the package's functions
# are the public face. Record values are the eleven inputs in the order of
# record_fields().

import os
from typing import Callable, Iterator, NamedTuple, Sequence

import numpy as np

__version__: str
series_steps: int
most_series_steps: int
auto_series_steps: int
two_factor_steps: int  # steps that stand for the two-factor method
default_series_tolerance: float
least_series_tolerance: float
most_series_tolerance: float

RecordValues = Sequence[float]
LineWarnings = list[tuple[int, str]]  # (line or row, the command line's words)

# What the functions return: named tuples (result_types.cpp).
class RecordField(NamedTuple):
    name: str
    option: str
    help: str
    claim_input: bool

class InputRange(NamedTuple):
    field: str
    lowest: float
    lowest_included: bool
    highest: float
    highest_included: bool

class RecordValuation(NamedTuple):
    P: float
    d: float
    m: float
    refusal: str | None
    no_par_principal: str | None
    warnings: list[str]
    unsettled: str | None

class LinesValuation(NamedTuple):
    values: np.ndarray
    refused: LineWarnings
    no_par_principal: LineWarnings
    warnings: LineWarnings

class FileReport(NamedTuple):
    report: str
    refused: LineWarnings
    no_par_principal: LineWarnings
    warnings: LineWarnings

class LineChunk(NamedTuple):
    first_line: int
    records: np.ndarray
    unread: LineWarnings

class ClaimColumns(NamedTuple):
    default_probability: np.ndarray
    discount_factor: np.ndarray
    risky_zero_price: np.ndarray
    default_probability_error: np.ndarray
    unsettled: str | None

class DiscountSumParams(NamedTuple):
    r: float
    alpha: float
    beta: float
    eta: float

class TabulatedCurve(NamedTuple):
    maturities: np.ndarray
    factors: np.ndarray
    integral: float

class ImpliedValues(NamedTuple):
    values: np.ndarray
    achieved: np.ndarray
    failures: list[tuple[int, str, tuple[float, float] | None]]
    other_roots: list[tuple[int, float, str]]
    unsettled: list[tuple[int, str]]

class ImpliedPortfolio(NamedTuple):
    csv: str
    failed_rows: int
    warnings: LineWarnings

class CurveFit(NamedTuple):
    record: tuple[float, ...]
    residuals_bp: list[float]
    rmse_bp: float
    iterations: int
    unsettled: str | None

class BondFit(NamedTuple):
    record: tuple[float, ...]
    quote: str
    ids: list[str]
    residuals: list[float]
    rmse: float
    iterations: int

class RecordSensitivities(NamedTuple):
    rows: list[tuple[str, float, float, float]]
    refusal: str | None
    unsettled: str | None

class RecordRisk(NamedTuple):
    risk: tuple[float, float, float, float, float, float] | None
    refusal: str | None
    unsettled: str | None

class PortfolioRun(NamedTuple):
    csv: bytes
    rows: int
    failed_rows: int
    problem: str | None
    warnings: LineWarnings

class RecordScenarios(NamedTuple):
    csv: bytes
    failures: list[str]
    warnings: list[str]

class RowChunk(NamedTuple):
    first_row: int
    rows: int
    text: str
    too_long: list[int]

def initial_record() -> tuple[float, ...]: ...
def record_fields() -> list[RecordField]: ...
def out_of_range_messages(record: RecordValues) -> list[tuple[str, str]]: ...
def payment_grid_messages(record: RecordValues) -> list[str]: ...
def value_record(record: RecordValues, steps: int, tolerance: float = ...) -> RecordValuation: ...
def mean_reversion_warning(beta: float) -> str | None: ...
def model_input_ranges() -> list[InputRange]: ...
def out_of_range_message(field: str, value: float) -> str: ...
def parse_number(text: str) -> float | None: ...
def quoted(text: bytes) -> str: ...
def value_claim_columns(
    fields: Sequence[np.ndarray], count: int, steps: int, tolerance: float, beta_limit: bool = ...
) -> ClaimColumns: ...
def claim_column_warnings(fields: Sequence[np.ndarray]) -> list[str]: ...
def probability_fall_message(
    maturities: np.ndarray, probabilities: np.ndarray
) -> str | None: ...
def probability_range_message(maturities: np.ndarray, probabilities: np.ndarray) -> str | None: ...
def credit_spreads(maturities: np.ndarray, prices: np.ndarray, factors: np.ndarray) -> np.ndarray: ...

class ResolvedLineChunks:
    def __init__(self, path: str | os.PathLike[str], record: RecordValues, chunk_lines: int) -> None: ...
    def __iter__(self) -> Iterator[LineChunk]: ...
    def __next__(self) -> LineChunk: ...
    def next_ready(self) -> LineChunk | None: ...
    def close(self) -> None: ...

batch_field_names: tuple[str, ...]  # the record's names of a batch line's fields 1 to 4

def batch_findings(record: RecordValues) -> list[str]: ...
def value_lines(
    first_line: int, records: np.ndarray, unread: Sequence[tuple[int, str]] = ...,
    steps: int = ...
) -> LinesValuation: ...
def report_lines(records: np.ndarray, values: np.ndarray) -> str: ...
def file_report(
    path: str | os.PathLike[str], record: RecordValues, steps: int = ...
) -> FileReport: ...
def initial_discount_sum_params() -> DiscountSumParams: ...
def discount_curve(r: float, alpha: float, beta: float, eta: float) -> TabulatedCurve: ...
def implied_values(
    field: str, quantity: str, columns: Sequence[np.ndarray], count: int, steps: int = ...,
    terms: Sequence[str] | None = ..., tolerance: float = ...
) -> ImpliedValues: ...
def implied_pair_problem(field: str, quantity: str) -> str | None: ...
def fit_curve(
    record: RecordValues, fields: list[str], maturities: list[float], spreads: list[float],
    weights: list[float], steps: int = ..., tolerance: float = ...
) -> CurveFit: ...
def fit_bonds(
    text: str, record: RecordValues, fields: Sequence[str], steps: int = ...
) -> BondFit: ...

# The risk figures and portfolios (risk_binding.cpp).
def record_sensitivities(
    record: RecordValues, steps: int = ..., tolerance: float = ...
) -> RecordSensitivities: ...
def record_risk(
    record: RecordValues, steps: int = ..., tolerance: float = ...
) -> RecordRisk: ...
def record_dated_risk(
    record: RecordValues, terms: Sequence[str], steps: int = ...
) -> RecordRisk: ...
def dated_term_fields() -> list[str]: ...
def dated_term_defaults() -> list[str]: ...
def portfolio_of_text(
    text: str, record: RecordValues, mode: str, first_row: int = 1, steps: int = ...,
    too_long: Sequence[int] = ..., tolerance: float = ...,
    missing: Sequence[tuple[int, int]] = ..., field: str | None = None,
    quantity: str | None = None, scenarios: str | None = None,
    progress: Callable[[int], None] | None = None
) -> PortfolioRun: ...
def portfolio_of_file(
    path: str | os.PathLike[str], record: RecordValues, mode: str, steps: int = ...,
    tolerance: float = ..., field: str | None = None, quantity: str | None = None,
    scenarios: str | None = None, progress: Callable[[int], None] | None = None
) -> PortfolioRun: ...
def scenario_names(scenarios: str | bytes) -> list[str]: ...
def scenarios_of_record(
    record: RecordValues, mode: str, scenarios: str, steps: int = ..., tolerance: float = ...
) -> RecordScenarios: ...

class PortfolioChunks:
    """A portfolio CSV read in chunks of rows: (first row, rows, CSV with the
    header, positions of the rows too long to keep, which the CSV leaves out)."""

    def __init__(self, path: str | os.PathLike[str], chunk_rows: int) -> None: ...
    @property
    def header(self) -> str: ...
    def __iter__(self) -> Iterator[RowChunk]: ...
    def __next__(self) -> RowChunk: ...
    def close(self) -> None: ...
