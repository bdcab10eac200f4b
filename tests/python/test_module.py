"""brevant's records, valuations, claims over arrays and the discount curve,
against brevant-cli, ondrelle-cli and published values."""

import math
import pickle
import struct
import warnings

import numpy as np
import pytest

import brevant
from conftest import VALUES_WRITTEN, assert_runs_beside_other_threads, record_options, run_program


def bits(value):
    return struct.pack("<d", value)


def cli_valuation(brevant_cli, fields):
    output = run_program(brevant_cli, *record_options(fields),
                         allowed=VALUES_WRITTEN).stdout.decode()
    values = dict(line.split("\t") for line in output.splitlines())
    return {name: float(text) for name, text in values.items()}


def cli_messages(brevant_cli, fields):
    """brevant-cli's exit status and its standard error's lines, without its name."""
    completed = run_program(brevant_cli, *record_options(fields), allowed=VALUES_WRITTEN)
    lines = completed.stderr.decode().splitlines()
    return completed.returncode, [line.removeprefix("brevant-cli: ") for line in lines]


def value_even_without_par_principal(record):
    try:
        return brevant.value(record)
    except brevant.NoParPrincipal as failure:
        return failure.valuation


# Records as the window and the command line take them: the defaults, longer
# schedules, a maturity off the payment grid, no payment date at all, a
# single date, and a record off every default.
RECORDS = [
    {},
    {"T": 1},
    {"T": 0.3},
    {"T": 0.01},
    {"paymentsPerYear": 10, "T": 0.1},
    {"rho": 0.3, "sigma": 0.35, "eta": 0.02, "beta": 0.5, "alpha": 0.03, "r": 0.04,
     "T": 2, "X": 2.5, "omega": 0.6, "paymentsPerYear": 4, "C": 7},
]


@pytest.mark.parametrize("fields", RECORDS, ids=lambda fields: repr(fields))
def test_value_has_the_command_lines_bits(brevant_cli, fields):
    valuation = value_even_without_par_principal(brevant.Record(**fields))
    expected = cli_valuation(brevant_cli, fields)
    assert [bits(v) for v in valuation] == [bits(expected[n]) for n in ("P", "d", "m")]


# Records whose P is no par principal, as brevant-cli tells them (status 1):
# V - P the same at every P, so the secant divides rounding noise; no finite
# value from a zero coupon or from no payment date; a root below zero.
NO_PAR_PRINCIPAL = [
    {"r": 0, "alpha": 0, "eta": 0, "omega": 0},
    {"C": 0},
    {"T": 0.01},
    {"r": -0.001, "alpha": 0, "eta": 0, "omega": 0},
]


@pytest.mark.parametrize("fields", NO_PAR_PRINCIPAL, ids=lambda fields: repr(fields))
def test_no_par_principal_raises_with_the_command_lines_message_and_values(brevant_cli, fields):
    with pytest.raises(brevant.NoParPrincipal) as failure:
        brevant.value(**fields)
    status, messages = cli_messages(brevant_cli, fields)
    assert status == 1
    assert str(failure.value) == messages[-1]
    assert "is no par principal" in str(failure.value)
    expected = cli_valuation(brevant_cli, fields)
    assert [bits(v) for v in failure.value.valuation] == [
        bits(expected[n]) for n in ("P", "d", "m")]


@pytest.mark.parametrize("fields", [{"X": 0.9}, {"rho": 2, "omega": -0.5}, {"sigma": math.nan},
                                    {"paymentsPerYear": -52, "T": -0.5}],
                         ids=lambda fields: repr(fields))
def test_inputs_outside_the_model_warn_as_the_command_line_does(brevant_cli, fields):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        try:
            brevant.value(**fields)
        except brevant.NoParPrincipal:
            pass
    warned = [str(w.message) for w in caught if w.category is brevant.DomainWarning]
    _, messages = cli_messages(brevant_cli, fields)
    assert warned and warned == [m for m in messages if "outside the model's range" in m]
    assert all(w.filename == __file__ for w in caught)


@pytest.mark.parametrize("fields", [{"beta": 0}, {"beta": -1, "X": 0.9}],
                         ids=lambda fields: repr(fields))
def test_no_mean_reversion_is_outside_the_model(brevant_cli, fields):
    test_inputs_outside_the_model_warn_as_the_command_line_does(brevant_cli, fields)


def test_maturities_that_are_not_positive_and_finite_warn():
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        Q = brevant.default_probability([0.0, -1.0, math.inf, math.nan, 9e-17, 1.0])
    assert [str(w.message) for w in caught] == [
        "T = 0 is outside the model's range 0 < T < inf; the values are computed as they stand"
        " (4 of 6 values)"]
    assert caught[0].category is brevant.DomainWarning and caught[0].filename == __file__
    # Within a step of 1e-19 the issuer cannot reach its threshold.
    assert Q[4] == 0.0 and 0 < Q[5] < 1


def test_a_default_probability_outside_zero_to_one_warns_as_the_command_line_does(brevant_cli):
    fields = {"sigma": 0.001, "X": 1.0001, "eta": 0, "r": -0.01, "alpha": 0.005, "omega": 1}
    printed = run_program(brevant_cli, *record_options(fields), "--term-structure", "10,20,40")
    for function in (brevant.default_probability, brevant.risky_zero_price,
                     brevant.term_structure):
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            function([10, 20, 40], **fields)
        assert [str(w.message) for w in caught] == [
            printed.stderr.decode().removeprefix("brevant-cli: ").rstrip("\n")]
        assert caught[0].category is brevant.DomainWarning and caught[0].filename == __file__


def test_steps_refine_the_series_as_the_command_line_does(brevant_cli):
    T = [0.5, 1.0, 5.0]
    assert [bits(q) for q in brevant.default_probability(T, steps=200)] == [
        bits(q) for q in brevant.default_probability(T)]
    assert bits(brevant.value(T=1, steps=200).P) == bits(brevant.value(T=1).P)
    printed = run_program(brevant_cli, "--steps", "400", "--term-structure", "0.5,1,5")
    rows = [line.split(",") for line in printed.stdout.decode().splitlines()[1:]]
    finer = brevant.term_structure(T, steps=np.int64(400))
    assert [bits(q) for q in finer.default_probability] == [bits(float(row[1])) for row in rows]
    single = run_program(brevant_cli, "--T", "1", "--payments-per-year", "4", "--steps", "400")
    P = float(single.stdout.decode().splitlines()[0].split("\t")[1])
    assert bits(brevant.value(T=1, paymentsPerYear=4, steps=400).P) == bits(P)
    assert P != brevant.value(T=1, paymentsPerYear=4).P
    for wrong, error in ((0, ValueError), (4001, ValueError), (2.0, TypeError), (True, TypeError)):
        with pytest.raises(error, match="steps"):
            brevant.risky_zero_price(1, steps=wrong)
        with pytest.raises(error, match="steps"):
            brevant.value(steps=wrong)


def test_a_bond_whose_default_probability_left_zero_to_one_warns(brevant_cli, tmp_path):
    fields = {"sigma": 0.001, "X": 1.0001, "eta": 0, "r": -0.01, "alpha": 0.005, "omega": 1,
              "T": 10, "paymentsPerYear": 1}
    status, messages = cli_messages(brevant_cli, fields)
    findings = [m for m in messages if m.startswith("the default probability left [0, 1]")]
    assert status == 1 and len(findings) == 1
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        with pytest.raises(brevant.NoParPrincipal):
            brevant.value(**fields)
    assert [str(w.message) for w in caught if "default probability" in str(w.message)] == findings
    batch = tmp_path / "data.txt"
    batch.write_text("10,5,1.0001,-0.25\n")
    record = brevant.Record(**{k: v for k, v in fields.items() if k not in ("T", "X")})
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        with pytest.raises(brevant.NoParPrincipal):
            brevant.report(batch, record)
    told = [str(w.message) for w in caught if "default probability" in str(w.message)]
    assert told == ["line 1: " + findings[0]]


def test_claims_warn_once_per_field_with_the_count_outside():
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        brevant.risky_zero_price([0.5, 1, 2], X=np.array([1.4, 0.9, 1.0]))
    assert [str(w.message) for w in caught] == [
        "X = 0.9 is outside the model's range X > 1; the values are computed as they stand"
        " (2 of 3 values)"]
    assert caught[0].category is brevant.DomainWarning and caught[0].filename == __file__
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        brevant.term_structure([0.5, 1], X=1.4, rho=-1, omega=1)
        brevant.value(T=1)


def test_default_record_gives_the_published_valuation():
    P, d, m = brevant.value(brevant.Record())
    assert P == 64.00841856303455
    assert d == pytest.approx(64.008418563, abs=5e-10)
    assert m == pytest.approx(64.051324846, abs=5e-10)
    assert brevant.value(T=1).P == pytest.approx(57.791541365, abs=5e-10)


def test_record_defaults_repr_and_pickling():
    record = brevant.Record()
    assert (record.rho, record.sigma, record.eta, record.beta, record.alpha, record.r, record.T,
            record.X, record.omega, record.paymentsPerYear, record.C) == (
        -0.25, 0.2, math.sqrt(0.001), 1.0, 0.06, 0.075, 0.5, 1.4, 0.3, 52.0, 5.0)
    changed = record.replace(T=2, X=np.float64(1.5), paymentsPerYear=np.int64(12))
    assert (changed.T, changed.X, changed.paymentsPerYear, record.T) == (2.0, 1.5, 12.0, 0.5)
    for original in (record, changed):
        assert pickle.loads(pickle.dumps(original, protocol=pickle.HIGHEST_PROTOCOL)) == original
        assert eval(repr(original), {"Record": brevant.Record}) == original
    assert repr(record).startswith("Record(rho=-0.25, sigma=0.2, ")
    valuation = brevant.value(record)
    assert pickle.loads(pickle.dumps(valuation)) == valuation


@pytest.mark.parametrize("call", [
    lambda: brevant.Record(tenor=1),
    lambda: brevant.Record(0.5),
    lambda: brevant.Record(T="0.5"),
    lambda: brevant.Record(X=True),
    lambda: brevant.Record(C=None),
    lambda: brevant.Record().replace(payments_per_year=4),
    lambda: brevant.value({"T": 1}),
    lambda: brevant.value(tenor=1),
    lambda: brevant.risky_zero_price("0.5"),
    lambda: brevant.risky_zero_price(np.array(["0.5"])),
    lambda: brevant.risky_zero_price([0.5, None]),
    lambda: brevant.risky_zero_price(0.5, C=5),
    lambda: brevant.risky_zero_price(0.5, T=1),
    lambda: brevant.default_probability(0.5, record=brevant.Valuation(1, 2, 3)),
    lambda: brevant.term_structure([0.5], X=1j),
    lambda: brevant.report(42),
    lambda: brevant.value_file(None),
    lambda: brevant.discount_curve(r="0.05"),
    lambda: brevant.discount_integral(0.05),
])
def test_wrong_types_raise_type_error(call):
    with pytest.raises(TypeError):
        call()


# Masked arrays are refused rather than valued with their masked entries.
@pytest.mark.parametrize("call", [
    lambda: brevant.risky_zero_price(np.ma.array([0.5, 1.0], mask=[False, True])),
    lambda: brevant.default_probability(1.0, X=np.ma.array([1.4, 0.5], mask=[False, True])),
    lambda: brevant.term_structure(np.ma.masked_invalid([0.5, np.nan])),
    lambda: brevant.risky_zero_price(1.0, omega=np.ma.masked),
], ids=["T", "X", "term structure", "the masked constant"])
def test_masked_arrays_are_refused_with_type_error(call):
    with pytest.raises(TypeError, match=r"is a masked array; pass \w+\.filled\(value\) or "):
        call()


def test_whole_numbers_beyond_int64_are_real_numbers_and_beyond_double_a_value_error():
    as_floats = brevant.risky_zero_price([2.0, float(2**64)], omega=[0.3, float(10**20)])
    as_ints = brevant.risky_zero_price([2, 2**64], omega=[0.3, 10**20])
    assert [bits(v) for v in as_ints] == [bits(v) for v in as_floats]
    for call in (lambda: brevant.Record(T=10**400), lambda: brevant.value(C=-10**400),
                 lambda: brevant.risky_zero_price([1, 10**400])):
        with pytest.raises(ValueError, match=r"^(T|C) is too large for a double$"):
            call()


def test_refused_schedule_carries_the_command_lines_message(brevant_cli):
    fields = {"T": 2000, "paymentsPerYear": 100}
    completed = run_program(brevant_cli, *record_options(fields), check=False)
    assert completed.returncode == 1
    message = completed.stderr.decode().removeprefix("brevant-cli: ").rstrip("\n")
    with pytest.raises(brevant.ScheduleRefused) as refused:
        brevant.value(brevant.Record(**fields))
    assert isinstance(refused.value, ValueError)
    assert str(refused.value) == message
    assert (refused.value.line, refused.value.report) == (None, None)


def test_risky_zero_price_and_default_probability_give_the_published_values():
    # D, Q and P to 11 digits at T = 0.5 and T = 5 with the window's record.
    published = {0.5: (0.96474884159, 0.010540960133, 0.96169802786),
                 5.0: (0.73114593315, 0.28542952782, 0.66853874161)}
    T = np.array(list(published))
    structure = brevant.term_structure(T)
    for i, (D, Q, P) in enumerate(published.values()):
        assert structure.discount_factor[i] == pytest.approx(D, rel=1e-10)
        assert structure.default_probability[i] == pytest.approx(Q, rel=1e-10)
        assert structure.risky_zero_price[i] == pytest.approx(P, rel=1e-10)
    assert np.array_equal(brevant.risky_zero_price(T), structure.risky_zero_price)
    assert np.array_equal(brevant.default_probability(T), structure.default_probability)
    without_loss = brevant.term_structure(T, omega=0)
    assert np.array_equal(without_loss.risky_zero_price, without_loss.discount_factor)


def test_broadcast_arrays_have_the_bits_of_one_claim_at_a_time():
    record = brevant.Record(sigma=0.3)
    T = np.array([0.25, 1.0, 4.0])
    X = np.array([[1.2], [1.6]])
    rho = [-0.5, 0.0, 0.5]
    prices = brevant.risky_zero_price(T, record, X=X, rho=rho)
    probabilities = brevant.default_probability(T, record, X=X, rho=rho)
    assert isinstance(prices, np.ndarray) and prices.shape == (2, 3)
    for i in range(2):
        for j in range(3):
            one = dict(X=float(X[i, 0]), rho=rho[j])
            assert bits(prices[i, j]) == bits(brevant.risky_zero_price(T[j], record, **one))
            assert bits(probabilities[i, j]) == bits(
                brevant.default_probability(T[j], record, **one))
    # A column of maturities against a row of ratios, from lists.
    grid = brevant.risky_zero_price([[0.5], [2.0]], X=[1.3, 1.5, 3.0])
    assert grid.shape == (2, 3)
    assert bits(grid[1, 2]) == bits(brevant.risky_zero_price(2.0, X=3.0))
    assert brevant.risky_zero_price(np.empty((0, 4))).shape == (0, 4)
    scalar = brevant.risky_zero_price(0.5)
    assert np.ndim(scalar) == 0 and bits(scalar) == bits(brevant.risky_zero_price([0.5])[0])
    with pytest.raises(ValueError):
        brevant.risky_zero_price([0.5, 1.0], X=[1.2, 1.3, 1.4])


def test_term_structure_columns_and_spread():
    T = np.linspace(0.25, 10, 9)
    structure = brevant.term_structure(T, X=1.8)
    assert np.array_equal(structure.T, T)
    assert np.array_equal(structure.risky_zero_price, brevant.risky_zero_price(T, X=1.8))
    for t, P, D, spread in zip(T, structure.risky_zero_price, structure.discount_factor,
                               structure.spread_bp):
        assert bits(spread) == bits(-1e4 * math.log(P / D) / t)
    assert brevant.term_structure(5.0).spread_bp.shape == (1,)


@pytest.mark.parametrize("fields", [{}, {"X": 2.5, "rho": 0.3}, {"omega": 0.0}])
def test_term_structure_is_the_command_lines_csv(brevant_cli, fields):
    # omega 0 loses nothing: the spread is 0, never -0, on both sides.
    maturities = [0.05, 0.5, 1.0, 7.25, 30.0]
    output = run_program(brevant_cli, *record_options(fields), "--term-structure",
                         ",".join(repr(t) for t in maturities)).stdout.decode()
    header, *lines = output.splitlines()
    assert header == "T,default_probability,discount_factor,risky_zero_price,spread_bp"
    structure = brevant.term_structure(maturities, **fields)
    columns = (structure.T, structure.default_probability, structure.discount_factor,
               structure.risky_zero_price, structure.spread_bp)
    assert len(lines) == len(maturities)
    for i, line in enumerate(lines):
        assert [bits(float(text)) for text in line.split(",")] == \
            [bits(column[i]) for column in columns]


def test_the_engine_runs_while_other_threads_do():
    maturities = np.linspace(0.5, 5.0, 1000)
    prices = assert_runs_beside_other_threads(lambda: brevant.risky_zero_price(maturities))
    assert bits(prices[-1]) == bits(brevant.risky_zero_price(5.0))


def test_discount_curve_is_ondrelles(ondrelle_cli):
    curve = brevant.discount_curve()
    assert len(curve.maturities) == len(curve.factors) == 50000
    assert np.array_equal(curve.maturities, np.arange(1, 50001) * 0.01)
    report = "".join(f"{t:f}\t{D:f}\n" for t, D in zip(curve.maturities, curve.factors))
    assert report.encode() == run_program(ondrelle_cli, "--report", "-").stdout
    assert report.startswith("0.010000\t0.999251\n0.020000\t0.998504\n")
    for options, published in (((), 16.553897), (("--zeros",), 13.328336)):
        integral_line = run_program(ondrelle_cli, *options).stdout.decode()
        expected = float(integral_line.removeprefix("integral\t"))
        fields = {"alpha": 0.0, "beta": 1e-8, "eta": 0.0} if options else {}
        assert bits(brevant.discount_integral(**fields)) == bits(expected)
        assert expected == pytest.approx(published, abs=5e-7)
    assert bits(brevant.discount_curve(r=0.05).integral) == bits(
        float(run_program(ondrelle_cli, "--r", "0.05").stdout.decode().split("\t")[1]))
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        assert np.isnan(brevant.discount_integral(beta=0))
        brevant.discount_curve(beta=-1)
    printed = run_program(ondrelle_cli, "--beta", "0").stderr.decode()
    assert [str(w.message) for w in caught] == [
        printed.removeprefix("ondrelle-cli: ").rstrip("\n"),
        "beta = -1 is outside the model's range beta > 0; the values are computed as they stand"]
    assert all(w.category is brevant.DomainWarning and w.filename == __file__ for w in caught)


def test_the_package_imports_its_modules_without_a_circle():
    # Every module's imports of the package's own modules, at the top or in a
    # function: a circle would make a module's names depend on import order.
    import ast
    import pathlib

    package = pathlib.Path(brevant.__file__).parent
    imports = {}
    for source in package.glob("*.py"):
        name = source.stem
        found = set()
        for node in ast.walk(ast.parse(source.read_text())):
            if isinstance(node, ast.ImportFrom) and node.level == 1:
                if node.module:
                    found.add(node.module.split(".")[0])
                else:
                    found.update(alias.name for alias in node.names)
        imports[name] = {module for module in found if (package / f"{module}.py").exists()}

    def circle_from(start, path):
        for module in imports.get(path[-1], ()):
            if module == start:
                return path + [module]
            if module not in path:
                found = circle_from(start, path + [module])
                if found:
                    return found
        return None

    for name in imports:
        assert circle_from(name, [name]) is None, " -> ".join(circle_from(name, [name]))
    # __init__ only hands names on: it defines nothing of its own.
    tree = ast.parse((package / "__init__.py").read_text())
    defined = [node for node in tree.body if isinstance(node, (ast.FunctionDef, ast.ClassDef))]
    assert defined == []


def test_the_package_names_its_types_as_it_always_has():
    # Tracebacks and pickles name a type by its module.
    import brevant.distributed

    for name in ("Record", "Valuation", "BatchLineValue", "TermStructure", "DiscountCurve",
                 "ScheduleRefused", "DomainWarning", "NoParPrincipal", "SeriesUnsettled",
                 "ConvergedTermStructure"):
        assert getattr(brevant, name).__module__ == "brevant", name
    for name in ("ChunkFailed", "NoWorkers", "SchedulerLost"):
        assert getattr(brevant.distributed, name).__module__ == "brevant.distributed", name
    assert pickle.loads(pickle.dumps(brevant.Record(T=2))) == brevant.Record(T=2)
    valuation = brevant.Valuation(1.0, 2.0, 3.0)
    assert pickle.loads(pickle.dumps(valuation)) == valuation


def test_the_engine_returns_named_results_that_pickle():
    # A Dask worker's result crosses to the client pickled.
    from brevant import _brevant

    found = _brevant.value_record(brevant.Record()._values(), brevant.SERIES_STEPS)
    assert found._fields == ("P", "d", "m", "refusal", "no_par_principal", "warnings",
                             "unsettled")
    assert (found.P, found.d, found.m) == tuple(brevant.value())
    assert pickle.loads(pickle.dumps(found)) == found
    assert type(found).__module__ == "brevant._brevant"
