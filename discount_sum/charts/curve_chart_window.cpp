/*
 * Computes the curves of one parameter set and shows them in three charts together with those of
 * the run before. showCurvesOf shifts the latest curves to previous, computes new ones, has
 * showCurves refill the charts and then reports the time taken. The same latest curves supply the
 * CSV text for saving.
 */
#include "discount_sum/charts/curve_chart_window.hpp"

#include <chrono>

#include "discount_sum/engine/mean_reversion_range.hpp"

namespace {

const QColor latestColour(0x1f, 0x4e, 0x9c);
const QColor previousColour(0x60, 0x60, 0x60);

// The name records the parameters as they were at the run, so later edits in the owner do not
// alter the legend.
QString nameOf(const analytics::ShortRateParams& params) {
    return QStringLiteral("r = %1, alpha = %2, beta = %3, eta = %4")
        .arg(charts::chartNumberText(params.r), charts::chartNumberText(params.alpha),
             charts::chartNumberText(params.beta), charts::chartNumberText(params.eta));
}

}  // namespace

CurveChartWindow::CurveChartWindow(QWidget* owner)
    : ChartWindow(QStringLiteral("Curve Chart"), owner),
      factorView_(new charts::CurveChartView(QStringLiteral("Discount factor"), QStringLiteral("t"),
                                             QStringLiteral("D(t)"))),
      zeroRateView_(new charts::CurveChartView(QStringLiteral("Zero rate"), QStringLiteral("t"),
                                               QStringLiteral("-ln D(t) / t"))),
      forwardRateView_(new charts::CurveChartView(
          QStringLiteral("Forward rate"), QStringLiteral("t"), QStringLiteral("-d ln D / dt"))) {
    addChart(factorView_);
    addChart(zeroRateView_);
    addChart(forwardRateView_);
    setStatusText(QStringLiteral("The curves are drawn at each OK."));
    resize(720, 760);
}

void CurveChartWindow::showCurvesOf(const analytics::ShortRateParams& params) {
    const auto start = std::chrono::steady_clock::now();
    // On the first call latest_ is empty, so previous_ stays empty and one curve is drawn. Later,
    // latest_ holds emptied vectors after this move and must be refilled before anything reads it.
    previous_ = std::move(latest_);
    latest_ = discount_sum::rateCurvesOf(params);
    latestName_ = nameOf(params);
    showCurves();
    // The time covers computing the curves as well as handing them to the views.
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    QString status = QStringLiteral("%1 maturities, drawn in %2 ms")
                         .arg(latest_->maturities.size())
                         .arg(took.count());
    // Stays empty while beta is in range, so a tooltip from an earlier run does not linger. With
    // beta = -0.5 the status gains "beta = -0.5 (beta > 0)" and the curves are drawn all the same.
    QString warning;
    if (const auto outside = discount_sum::meanReversionOutOfRange(params)) {
        // The status names it; its tooltip has ondrelle-cli's words.
        warning = QString::fromStdString(*outside);
        status += QStringLiteral(". Outside the model, valued as it stands: beta = ") +
                  QString::number(params.beta, 'g', 6) + QStringLiteral(" (beta > 0)");
    }
    setStatusText(status, warning);
}

// Needs latest_ to be set, since it is dereferenced without a test; showCurvesOf fills it just
// before the call.
void CurveChartWindow::showCurves() {
    using Column = std::vector<double> discount_sum::RateCurves::*;
    // Each view is paired with a pointer to the RateCurves member it plots, so one loop serves the
    // three charts. A further chart needs a view and a row here.
    const struct {
        charts::CurveChartView* view;
        Column values;
    } charts[] = {{factorView_, &discount_sum::RateCurves::discountFactors},
                  {zeroRateView_, &discount_sum::RateCurves::zeroRates},
                  {forwardRateView_, &discount_sum::RateCurves::forwardRates}};
    for (const auto& chart : charts) {
        std::vector<charts::Curve> curves;
        // The previous curve first, so the latest is drawn over it.
        if (previous_) {
            curves.push_back(charts::Curve{.name = QStringLiteral("previous OK"),
                                           .x = previous_->maturities,
                                           .y = (*previous_).*chart.values,
                                           .color = previousColour,
                                           .faded = true});
        }
        curves.push_back(charts::Curve{.name = latestName_,
                                       .x = latest_->maturities,
                                       .y = (*latest_).*chart.values,
                                       .color = latestColour,
                                       .faded = false});
        chart.view->setCurves(std::move(curves));
    }
}

std::string CurveChartWindow::dataCsv() const {
    // Before the first run an empty RateCurves is passed, which gives the CSV header alone.
    return latest_ ? discount_sum::rateCurvesCsv(*latest_) : discount_sum::rateCurvesCsv({});
}

QString CurveChartWindow::dataFileName() const {
    return QStringLiteral("discount-curve.csv");
}

QString CurveChartWindow::pictureFileName() const {
    return QStringLiteral("discount-curve.png");
}
