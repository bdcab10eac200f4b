// The chart windows' work as a person meets it: four term-structure curves of
// 120 maturities valued after a change of the record, in the engine alone and
// in the real window up to the curves shown; Ondrelle's three charts redrawn
// after OK, up to the window painted.

#include <benchmark/benchmark.h>

#include <QSignalSpy>
#include <QTest>

#include "discount_sum/charts/curve_chart_window.hpp"
#include "discount_sum/engine/discount_curve.hpp"
#include "pricer/bond/bond_inputs.hpp"
#include "pricer/charts/term_structure_window.hpp"
#include "pricer/model/term_structure.hpp"

namespace {

const double chartLeverageRatios[] = {1.4, 1.2, 2.0, 3.0};

void termStructureEngine(benchmark::State& state) {
    const pricer_model::CreditParams record =
        pricer_bond::creditParamsOf(pricer_bond::initialBondInputs());
    const std::vector<double> maturities = pricer_model::termStructureMaturities();
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            pricer_model::valueTermStructures(record, chartLeverageRatios, maturities));
    }
}

// From the record's change to the new curves drawn in the window.
void termStructureWindow(benchmark::State& state) {
    TermStructureWindow window(nullptr);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the window did not open");
        return;
    }
    QSignalSpy shown(&window, &TermStructureWindow::curvesShown);
    pricer_model::CreditParams record =
        pricer_bond::creditParamsOf(pricer_bond::initialBondInputs());
    for (auto _ : state) {
        // A new X each time, as typing gives.
        record.X = record.X == 1.4 ? 1.5 : 1.4;
        window.followRecord(record);
        shown.wait(10000);
        window.repaint();
    }
}

// From OK's tabulated record to the three charts painted.
void curveChartRedraw(benchmark::State& state) {
    CurveChartWindow window(nullptr);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the window did not open");
        return;
    }
    analytics::ShortRateParams params = discount_sum::initialDiscountSumParams();
    for (auto _ : state) {
        params.r = params.r == 0.075 ? 0.08 : 0.075;
        window.showCurvesOf(params);
        window.repaint();
    }
}

}  // namespace

BENCHMARK(termStructureEngine)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(termStructureWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(curveChartRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();
