#pragma once

#include <QChartView>
#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <vector>

class QGraphicsEllipseItem;
class QGraphicsSimpleTextItem;
class QXYSeries;
class QRubberBand;
class QValueAxis;

namespace charts {

// A number as the charts name it, in hover texts and curve names: six
// significant digits.
[[nodiscard]] QString chartNumberText(double value);

struct Curve {
    QString name;           // in the legend and the hover text
    std::vector<double> x;  // ascending
    std::vector<double> y;  // points whose y is not finite are not drawn
    QColor color;
    bool faded = false;  // pale: what the latest change replaced
    bool marks = false;  // each point a mark of its own, not joined: quotes
    bool dashed = false;
    // false: drawn, clipped at the chart's edge, but the y axis is fitted to
    // the other curves (a comparison that would flatten what is read).
    bool framesAxis = true;
    // Drawn in dots, not dashes (which mark a fit): a second method's curve.
    bool dotted = false;
};

// One chart of curves against one x axis, for many points: each curve is
// drawn thinned to the lowest and highest point per pixel column of what is
// visible, and thinned afresh when the view is zoomed or resized.
//
// Hovering names the curve, x and y of the point nearest the pointer. The
// wheel zooms about the pointer, a rectangle dragged with the left button
// zooms to it, and a double click shows every curve whole again.
class CurveChartView : public QChartView {
    Q_OBJECT
  public:
    CurveChartView(const QString& title, const QString& xName, const QString& yName,
                   QWidget* parent = nullptr);

    // Replaces the curves. A chart the user has zoomed keeps its x range;
    // otherwise it shows the new curves whole.
    void setCurves(std::vector<Curve> curves);
    const std::vector<Curve>& curves() const { return curves_; }

    // Every curve pale while it waits to be replaced, or as given again.
    void setPending(bool pending);
    bool isPending() const { return pending_; }

    // What is drawn of curve i, after thinning.
    QList<QPointF> drawnPoints(int i) const;
    QString hoverText() const { return hoverText_; }
    bool isZoomed() const { return zoomed_; }
    double xFrom() const;
    double xTo() const;

  public Q_SLOTS:
    // Shows [from, to] of x with y fitted to what is visible there.
    void showXRange(double from, double to);
    // Every curve whole again.
    void resetZoom();

  Q_SIGNALS:
    // The user zoomed this chart; linked charts follow.
    void xRangeChosen(double from, double to);
    void zoomResetChosen();

  protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QPointF valueAt(QPointF viewPosition) const;
    QPointF viewPositionOf(QPointF value) const;
    void showRange(double xFrom, double xTo, double yFrom, double yTo);
    void fitY(double xFrom, double xTo);
    void redraw();
    void styleSeries();
    void showHover(QPointF viewPosition);
    void clearHover();

    QString xName_;
    QString yName_;
    QValueAxis* xAxis_;
    QValueAxis* yAxis_;
    std::vector<Curve> curves_;
    std::vector<QXYSeries*> series_;
    QGraphicsSimpleTextItem* hoverLabel_;
    QGraphicsEllipseItem* hoverMark_;
    QRubberBand* band_;
    QPoint bandOrigin_;
    QString hoverText_;
    bool zoomed_ = false;
    bool pending_ = false;
};

}  // namespace charts
