#pragma once

#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "charts/curve_chart_view.hpp"

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace charts {

// A separate, resizable, non-modal window of charts stacked one above the
// other, whose x zoom is linked: zooming one zooms all, a double click resets
// all. "Save Data..." writes the window's CSV, "Save Picture..." the charts
// as PNG or SVG; "Close" and Escape hide the window.
class ChartWindow : public QWidget {
    Q_OBJECT
  public:
    // A window of owner's, which stays usable while owner runs modally.
    ChartWindow(const QString& title, QWidget* owner);

    // To the right of owner if the screen has room, else to its left.
    void placeBeside(QWidget& owner);

    const std::vector<CurveChartView*>& chartViews() const { return views_; }
    // What "Save Picture..." draws: the charts, without the buttons.
    QWidget& pictureArea() { return *pictureArea_; }
    QString statusText() const;

  public Q_SLOTS:
    void saveData();
    void savePicture();

  protected:
    // The row above the charts, for the window's own controls.
    QHBoxLayout& controlRow() { return *controlRow_; }
    // Below the others; its zoom linked to theirs.
    void addChart(CurveChartView* view);
    // details, when given, is the status's tooltip: what the line sums up.
    void setStatusText(const QString& text, const QString& details = QString());

    [[nodiscard]] virtual std::string dataCsv() const = 0;
    [[nodiscard]] virtual QString dataFileName() const = 0;
    [[nodiscard]] virtual QString pictureFileName() const = 0;

    void keyPressEvent(QKeyEvent* event) override;

  private:
    QString askSavePath(const QString& caption, const QStringList& filters, const QString& suffix,
                        const QString& suggested);
    void tellWriteFailure(const QString& path, const QString& reason);

    QHBoxLayout* controlRow_;
    QWidget* pictureArea_;
    QVBoxLayout* chartLayout_;
    QLabel* status_;
    std::vector<CurveChartView*> views_;
};

// Writes text byte for byte; the reason on failure, empty on success.
QString writeFileBytes(const QString& path, const std::string& text);
// The widget as drawn: SVG when path ends in ".svg", PNG otherwise; the
// reason on failure, empty on success.
QString writePicture(QWidget& picture, const QString& path);

}  // namespace charts
