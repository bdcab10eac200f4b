/*
 * Adds one chart picture to the shared render run. Render has already clicked the button with id 1
 * when the callback starts; the callback opens the chart, changes r in the dialog and clicks ok
 * again, so the chart is drawn after a second run.
 */
#include <QLineEdit>

#include "discount_sum/charts/curve_chart_window.hpp"
#include "discount_sum/ui/discount_sum_dialog.hpp"
#include "discount_sum/ui/discount_sum_templates.hpp"
#include "tools/screenshots/window_screenshot.hpp"

namespace {

// The curve chart after a second OK with r raised: the first OK's curves
// pale beneath.
bool curveChartPicture(DiscountSumDialog& dialog, const std::function<QString(const char*)>& path) {
    dialog.dispatchSystemCommand(curveChartCommandId);
    CurveChartWindow* window = dialog.curveChartWindow();
    if (window == nullptr || !QTest::qWaitForWindowExposed(window)) {
        std::fprintf(stderr, "the curve-chart window did not open\n");
        return false;
    }
    auto* r = qobject_cast<QLineEdit*>(dialog.control(DiscountSumControl::r));
    QTest::mouseClick(r, Qt::LeftButton);
    // Selects the old text so that the typed 0.12 replaces it instead of being inserted into it.
    QTest::keyClick(r, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(r, QStringLiteral("0.12"));
    QTest::mouseClick(dialog.control(DiscountSumControl::ok), Qt::LeftButton);
    // The picture helper processes pending events before grabbing, so repaints queued by the click
    // are included.
    return window_screenshot::save(window_screenshot::picture(*window), path("curve-chart"));
}

}  // namespace

int main(int argc, char** argv) {
    return window_screenshot::render<DiscountSumDialog>(argc, argv, QStringLiteral("ondrelle"),
                                                        QStringLiteral("About Ondrelle"),
                                                        curveChartPicture);
}
