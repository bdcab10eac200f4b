// A chart's axes take what can be drawn: a point at an infinity, or values
// near double's end, leave finite axes behind.
#include <gtest/gtest.h>

#include <QValueAxis>
#include <cmath>
#include <limits>

#include "charts/curve_chart_view.hpp"

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
constexpr double largest = std::numeric_limits<double>::max();

// Takes the first axis in that direction. The cast goes unchecked, so the view must already have
// an axis there and it must be a QValueAxis.
QValueAxis& axisOf(charts::CurveChartView& view, Qt::Orientation orientation) {
    return *qobject_cast<QValueAxis*>(view.chart()->axes(orientation).front());
}

TEST(CurveChartAxes, APointAtAnInfinityIsLeftOffTheAxis) {
    charts::CurveChartView view(QStringLiteral("Spread"), QStringLiteral("T"),
                                QStringLiteral("bp"));
    // Only the last x is infinite; its y of 120 lies between the other two, so the vertical range
    // is the same with or without that point.
    view.setCurves({charts::Curve{.name = QStringLiteral("Quotes"),
                                  .x = {1.0, 5.0, infinity},
                                  .y = {100.0, 150.0, 120.0},
                                  .color = Qt::black,
                                  .marks = true}});
    EXPECT_EQ(view.xFrom(), 1.0);
    EXPECT_EQ(view.xTo(), 5.0);
    // The drawn axis must end where the view's own range does, with no margin past 5.
    EXPECT_EQ(axisOf(view, Qt::Horizontal).max(), 5.0);
}

TEST(CurveChartAxes, ValuesNearTheEndOfDoublesKeepFiniteAxes) {
    charts::CurveChartView view(QStringLiteral("Spread"), QStringLiteral("T"),
                                QStringLiteral("bp"));
    // The span, largest - (-largest), overflows to infinity, so a limit or margin worked out from
    // that difference would not be finite.
    view.setCurves({charts::Curve{.name = QStringLiteral("Quotes"),
                                  .x = {1.0, 2.0},
                                  .y = {-largest, largest},
                                  .color = Qt::black,
                                  .marks = true}});
    const QValueAxis& y = axisOf(view, Qt::Vertical);
    EXPECT_TRUE(std::isfinite(y.min())) << y.min();
    EXPECT_TRUE(std::isfinite(y.max())) << y.max();
    // An infinite limit would pass these two bounds, hence the isfinite checks above. Half of
    // largest leaves the axis free to stop short of the points, but not to collapse.
    EXPECT_LE(y.min(), -largest / 2);
    EXPECT_GE(y.max(), largest / 2);
}

}  // namespace
