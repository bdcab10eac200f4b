/*
 * Draws curves that can be zoomed and hovered over, handing Qt only about as many points as the
 * pixels can show. curves_ keeps the full data and series_ the drawn objects, matched index by
 * index. A change of range, whether from a gesture, a slot or new curves, ends in showRange, which
 * sets both axes and has redraw thin each curve again; a resize calls redraw directly. Gestures
 * emit a signal afterwards and the public slots do not, so charts can be connected both ways.
 */
#include "charts/curve_chart_view.hpp"

#include <QChart>
#include <QGraphicsEllipseItem>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLineSeries>
#include <QMouseEvent>
#include <QRubberBand>
#include <QScatterSeries>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <limits>

#include "charts/column_thinning.hpp"

namespace charts {

namespace {

constexpr double wheelStepZoom = 0.8;  // the range kept per notch of the wheel
constexpr int smallestBand = 5;        // pixels: a smaller drag is a click
constexpr double hoverReach = 30.0;    // pixels from the pointer to a point
constexpr int fadedAlpha = 70;         // of 255
constexpr int pendingAlpha = 100;

// About `ticks` ticks a range, at round values: 1, 2 or 5 times a power of
// ten apart, counted from 0.
// An axis title's quantity without its unit, "T" of "T (years)", as the
// hover names it beside a value.
QString withoutUnit(const QString& title) {
    // The last " (" is sought, so "Rate (mean) (%)" becomes "Rate (mean)". A title that does not
    // end in a bracket stays whole.
    const qsizetype unit = title.lastIndexOf(QStringLiteral(" ("));
    return unit > 0 && title.endsWith(QLatin1Char(')')) ? title.left(unit) : title;
}

void setAxisRange(QValueAxis& axis, double from, double to, int ticks) {
    // A fixed count while range and interval change: the old interval over
    // the new range (or the other way round) could ask for millions of ticks.
    axis.setTickType(QValueAxis::TicksFixed);
    axis.setRange(from, to);
    const double rough = (to - from) / ticks;
    // Written as a negation to catch NaN as well as an empty or reversed range. The axis then
    // keeps its fixed ticks, since the logarithm below needs a positive number.
    if (!(rough > 0.0) || !std::isfinite(rough)) {
        return;
    }
    // From 0 to 0.9 with 4 ticks, rough is 0.225, power 0.1 and leading 2.25, so the ticks stand
    // 0.2 apart: 0, 0.2 and on to 0.8.
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    const double leading = rough / power;
    const double step = (leading < 1.5 ? 1.0 : leading < 3.0 ? 2.0 : leading < 7.0 ? 5.0 : 10.0);
    axis.setTickAnchor(0.0);
    axis.setTickInterval(step * power);
    axis.setTickType(QValueAxis::TicksDynamic);
}

struct Range {
    double from = 0.0;
    double to = 1.0;
};

}  // namespace

QString chartNumberText(double value) {
    return QString::number(value, 'g', 6);
}

CurveChartView::CurveChartView(const QString& title, const QString& xName, const QString& yName,
                               QWidget* parent)
    // Built with its chart: setChart would hand the view's own first chart
    // back to us, to be deleted.
    : QChartView(new QChart, parent),
      xName_(withoutUnit(xName)),
      yName_(withoutUnit(yName)),
      xAxis_(new QValueAxis),
      yAxis_(new QValueAxis),
      hoverLabel_(nullptr),
      hoverMark_(nullptr),
      band_(new QRubberBand(QRubberBand::Rectangle, viewport())) {
    QChart* chart = this->chart();
    chart->setTitle(title);
    chart->legend()->setAlignment(Qt::AlignBottom);
    // Each curve's mark in the legend drawn as the curve is: a dot for
    // quotes, a line (dashed for a fit) for a curve.
    chart->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    chart->setMargins(QMargins(4, 4, 4, 4));
    for (QValueAxis* axis : {xAxis_, yAxis_}) {
        axis->setLabelFormat(QStringLiteral("%.6g"));
    }
    xAxis_->setTitleText(xName);
    yAxis_->setTitleText(yName);
    chart->addAxis(xAxis_, Qt::AlignBottom);
    chart->addAxis(yAxis_, Qt::AlignLeft);
    setRenderHint(QPainter::Antialiasing);
    // Qt's own band would zoom the chart without passing through showRange; band_ and the mouse
    // handlers take its place.
    setRubberBand(QChartView::NoRubberBand);
    // Hovering needs move events while no button is held.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);

    // The hover items must exist before plotAreaChanged is connected, as its handler moves the
    // label.
    hoverLabel_ = new QGraphicsSimpleTextItem(chart);
    hoverLabel_->setZValue(10);
    // Centred on its own origin, so that setPos puts the middle of the mark on the point.
    hoverMark_ = new QGraphicsEllipseItem(-4, -4, 8, 8, chart);
    hoverMark_->setZValue(10);
    hoverMark_->setPen(QPen(Qt::black, 1));
    hoverMark_->hide();
    // The plot area is known only once the chart is laid out, and the number
    // of its pixel columns sets the thinning.
    connect(chart, &QChart::plotAreaChanged, this, [this](const QRectF& area) {
        hoverLabel_->setPos(area.topLeft() + QPointF(6, 2));
        redraw();
    });
    resetZoom();
}

double CurveChartView::xFrom() const {
    return xAxis_->min();
}

double CurveChartView::xTo() const {
    return xAxis_->max();
}

// Series are reused when their number and kinds (marks or line) match the new curves, and rebuilt
// otherwise. Their points are filled in only at the end, by redraw, reached through showXRange or
// resetZoom. Each curve needs x ascending and y as long as x: the searches and lookups here check
// neither.
void CurveChartView::setCurves(std::vector<Curve> curves) {
    curves_ = std::move(curves);
    bool sameKinds = series_.size() == curves_.size();
    for (std::size_t i = 0; sameKinds && i < curves_.size(); ++i) {
        sameKinds = (series_[i]->type() == QAbstractSeries::SeriesTypeScatter) == curves_[i].marks;
    }
    if (!sameKinds) {
        // This deletes the series too, so the pointers in series_ must go with them.
        chart()->removeAllSeries();
        series_.clear();
        for (std::size_t i = 0; i < curves_.size(); ++i) {
            QXYSeries* series = nullptr;
            if (curves_[i].marks) {
                auto* marks = new QScatterSeries;
                marks->setMarkerSize(9.0);
                series = marks;
            } else {
                series = new QLineSeries;
            }
            chart()->addSeries(series);
            // A series can be attached to an axis only once the chart holds both.
            series->attachAxis(xAxis_);
            series->attachAxis(yAxis_);
            series_.push_back(series);
        }
    }
    for (std::size_t i = 0; i < curves_.size(); ++i) {
        series_[i]->setName(curves_[i].name);
    }
    pending_ = false;
    styleSeries();
    clearHover();
    // The x range stays, but y is fitted anew, even where the user had chosen it by wheel or drag.
    if (zoomed_) {
        showXRange(xFrom(), xTo());
    } else {
        resetZoom();
    }
}

void CurveChartView::setPending(bool pending) {
    if (pending_ != pending) {
        pending_ = pending;
        styleSeries();
    }
}

// The colour starts from the curve's own each time, so clearing pending_ restores it. A faded
// curve has alpha 70, or 35 while pending; the others drop to 100 while pending and otherwise keep
// their own.
void CurveChartView::styleSeries() {
    for (std::size_t i = 0; i < curves_.size(); ++i) {
        QColor color = curves_[i].color;
        if (curves_[i].faded) {
            color.setAlpha(pending_ ? fadedAlpha / 2 : fadedAlpha);
        } else if (pending_) {
            color.setAlpha(pendingAlpha);
        }
        if (auto* marks = qobject_cast<QScatterSeries*>(series_[i])) {
            marks->setColor(color);
            marks->setBorderColor(color.darker(140));
        } else {
            QPen pen(color, curves_[i].faded ? 1.5 : 2.0);
            pen.setStyle(curves_[i].dotted   ? Qt::DotLine
                         : curves_[i].dashed ? Qt::DashLine
                                             : Qt::SolidLine);
            series_[i]->setPen(pen);
        }
    }
}

QList<QPointF> CurveChartView::drawnPoints(int i) const {
    return series_.at(static_cast<std::size_t>(i))->points();
}

void CurveChartView::showXRange(double from, double to) {
    zoomed_ = true;
    fitY(from, to);
}

void CurveChartView::resetZoom() {
    zoomed_ = false;
    // Inverted infinities: the first finite x replaces both ends. Without one, from stays above to
    // and the axis falls back to 0 to 1.
    Range x{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    // A point at an infinity has no place on an axis.
    for (const Curve& curve : curves_) {
        for (const double at : curve.x) {
            if (std::isfinite(at)) {
                x.from = std::min(x.from, at);
                x.to = std::max(x.to, at);
            }
        }
    }
    if (!(x.from < x.to)) {
        x = Range{};
    }
    fitY(x.from, x.to);
}

void CurveChartView::fitY(double xFrom, double xTo) {
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -lowest;
    // If no curve has framesAxis set, all of them count, so a chart of comparisons alone still
    // gets a fitted axis.
    const bool anyFrames = std::any_of(curves_.begin(), curves_.end(),
                                       [](const Curve& curve) { return curve.framesAxis; });
    for (const Curve& curve : curves_) {
        if (anyFrames && !curve.framesAxis) {
            continue;
        }
        // Only points within [xFrom, xTo] count; both ends are included.
        const auto first = std::lower_bound(curve.x.begin(), curve.x.end(), xFrom);
        const auto end = std::upper_bound(first, curve.x.end(), xTo);
        for (auto at = first; at != end; ++at) {
            const double y = curve.y[static_cast<std::size_t>(at - curve.x.begin())];
            if (std::isfinite(y)) {
                lowest = std::min(lowest, y);
                highest = std::max(highest, y);
            }
        }
    }
    if (!(lowest <= highest)) {
        lowest = 0.0;
        highest = 1.0;
    }
    double span = highest - lowest;
    if (!std::isfinite(span)) {
        span = (highest / 2 - lowest / 2) * 2;  // near double's end: as far as it goes
    }
    // Values from 10 to 30 get a margin of 1 and show as 9 to 31. A flat curve has no span: at 4
    // it shows as 3.8 to 4.2, at 0 as -1 to 1.
    const double margin =
        span > 0.0 ? span * 0.05 : (highest != 0.0 ? std::abs(highest) * 0.05 : 1.0);
    // The axis ends where doubles do, not at an infinity.
    constexpr double largest = std::numeric_limits<double>::max();
    showRange(xFrom, xTo, std::max(-largest, lowest - margin), std::min(largest, highest + margin));
}

void CurveChartView::showRange(double xFrom, double xTo, double yFrom, double yTo) {
    // Fewer ticks up the side than along the bottom: the charts are wide.
    setAxisRange(*xAxis_, xFrom, xTo, 6);
    setAxisRange(*yAxis_, yFrom, yTo, 4);
    redraw();
}

void CurveChartView::redraw() {
    // Columns are physical pixels: a plot 800 wide at a pixel ratio of 2 is thinned for 1600.
    // Before the layout the width may be 0, hence at least one column.
    const double columns = chart()->plotArea().width() * devicePixelRatioF();
    const int columnCount = std::max(1, static_cast<int>(columns));
    for (std::size_t i = 0; i < curves_.size(); ++i) {
        const Curve& curve = curves_[i];
        const std::vector<std::size_t> kept =
            thinnedPoints(curve.x, curve.y, xFrom(), xTo(), columnCount);
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(kept.size()));
        for (const std::size_t at : kept) {
            points.append(QPointF(curve.x[at], curve.y[at]));
        }
        series_[i]->replace(points);
    }
}

// Rounds to a whole pixel, as mapToScene takes a QPoint, and reads the axes as they are now, so
// convert positions before changing a range.
QPointF CurveChartView::valueAt(QPointF viewPosition) const {
    return chart()->mapToValue(chart()->mapFromScene(mapToScene(viewPosition.toPoint())));
}

QPointF CurveChartView::viewPositionOf(QPointF value) const {
    return mapFromScene(chart()->mapToScene(chart()->mapToPosition(value)));
}

void CurveChartView::wheelEvent(QWheelEvent* event) {
    const int notches = event->angleDelta().y();
    if (notches == 0) {
        return;
    }
    // A notch is 120 units. One notch forward keeps 0.8 of the range, one back widens it to 1.25
    // times.
    const double kept = std::pow(wheelStepZoom, notches / 120.0);
    QPointF centre = valueAt(event->position());
    if (!chart()->plotArea().contains(
            chart()->mapFromScene(mapToScene(event->position().toPoint())))) {
        // With the pointer over a title, label or legend, the zoom is about the middle of the
        // plot.
        centre = QPointF((xFrom() + xTo()) / 2, (yAxis_->min() + yAxis_->max()) / 2);
    }
    // The value under the pointer stays put: with 0 to 10 shown and the pointer at 2, one notch
    // gives 0.4 to 8.4.
    const double newXFrom = centre.x() + (xFrom() - centre.x()) * kept;
    const double newXTo = centre.x() + (xTo() - centre.x()) * kept;
    zoomed_ = true;
    showRange(newXFrom, newXTo, centre.y() + (yAxis_->min() - centre.y()) * kept,
              centre.y() + (yAxis_->max() - centre.y()) * kept);
    event->accept();
    Q_EMIT xRangeChosen(newXFrom, newXTo);
}

void CurveChartView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        bandOrigin_ = event->position().toPoint();
        // An empty band: a release without any move finds it too small and counts as a click.
        band_->setGeometry(QRect(bandOrigin_, QSize()));
        band_->show();
        event->accept();
        return;
    }
    QChartView::mousePressEvent(event);
}

void CurveChartView::mouseMoveEvent(QMouseEvent* event) {
    if (band_->isVisible()) {
        band_->setGeometry(QRect(bandOrigin_, event->position().toPoint()).normalized());
    } else {
        showHover(event->position());
    }
    QChartView::mouseMoveEvent(event);
}

void CurveChartView::mouseReleaseEvent(QMouseEvent* event) {
    // The release that ends a double click also lands here, since the band is hidden by then.
    if (event->button() != Qt::LeftButton || !band_->isVisible()) {
        // The right button does not zoom out, as Qt's own band would have it.
        event->accept();
        return;
    }
    band_->hide();
    const QRect band = band_->geometry();
    event->accept();
    // Both sides must reach the limit: a drag 200 pixels wide and 3 high does nothing.
    if (band.width() < smallestBand || band.height() < smallestBand) {
        return;
    }
    const QPointF corner = valueAt(band.topLeft());
    const QPointF opposite = valueAt(band.bottomRight());
    const double newXFrom = std::min(corner.x(), opposite.x());
    const double newXTo = std::max(corner.x(), opposite.x());
    zoomed_ = true;
    // Pixels count downwards and y upwards, hence min and max. This chart takes the dragged y
    // range too; linked charts are told only x and fit their own y.
    showRange(newXFrom, newXTo, std::min(corner.y(), opposite.y()),
              std::max(corner.y(), opposite.y()));
    Q_EMIT xRangeChosen(newXFrom, newXTo);
}

void CurveChartView::mouseDoubleClickEvent(QMouseEvent* event) {
    band_->hide();
    resetZoom();
    event->accept();
    Q_EMIT zoomResetChosen();
}

void CurveChartView::leaveEvent(QEvent* event) {
    clearHover();
    QChartView::leaveEvent(event);
}

// Searches the full data and not the thinned points, so the values named are exact ones from the
// curve, to the digits shown.
void CurveChartView::showHover(QPointF viewPosition) {
    const double pointerX = valueAt(viewPosition).x();
    // Distances are compared squared, starting from 900, so a point 30 or more pixels away is
    // never found. On a tie the earlier curve wins.
    double nearest = hoverReach * hoverReach;
    const Curve* found = nullptr;
    QPointF value;
    for (const Curve& curve : curves_) {
        // The first point at or right of the pointer. If its index is 10, the loop tries 7 to 13,
        // cut off at the curve's ends.
        const auto at = std::lower_bound(curve.x.begin(), curve.x.end(), pointerX);
        const std::ptrdiff_t middle = at - curve.x.begin();
        const std::ptrdiff_t size = static_cast<std::ptrdiff_t>(curve.x.size());
        // A few on either side: on a steep curve the nearest point need not
        // be the nearest in x.
        for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(0, middle - 3);
             i < std::min(size, middle + 4); ++i) {
            const QPointF candidate(curve.x[static_cast<std::size_t>(i)],
                                    curve.y[static_cast<std::size_t>(i)]);
            if (!std::isfinite(candidate.y()) || candidate.x() < xFrom() || candidate.x() > xTo()) {
                continue;
            }
            const QPointF offset = viewPositionOf(candidate) - viewPosition;
            const double distance = QPointF::dotProduct(offset, offset);
            if (distance < nearest) {
                nearest = distance;
                found = &curve;
                value = candidate;
            }
        }
    }
    if (found == nullptr) {
        clearHover();
        return;
    }
    hoverText_ = QStringLiteral("%1   %2 = %3   %4 = %5")
                     .arg(found->name, xName_, chartNumberText(value.x()), yName_,
                          chartNumberText(value.y()));
    hoverLabel_->setText(hoverText_);
    hoverMark_->setBrush(found->color);
    hoverMark_->setPos(chart()->mapToPosition(value));
    hoverMark_->show();
}

void CurveChartView::clearHover() {
    hoverText_.clear();
    hoverLabel_->setText(QString());
    hoverMark_->hide();
}

}  // namespace charts
