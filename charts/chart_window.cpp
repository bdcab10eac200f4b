/*
 * Builds a window with a control row, a stack of charts and a status line beside the buttons, and
 * saves the charts' data or picture to disk. Both saves follow one path: ask for a file name, make
 * the bytes in memory, write them through writeFileBytes and report a failure with its reason. An
 * empty path means the dialog was cancelled, an empty reason that the save succeeded. Subclasses
 * supply the CSV and the suggested names, and add the charts.
 */
#include "charts/chart_window.hpp"

#include <QBuffer>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QVBoxLayout>

#include "charts/window_placement.hpp"
#include "toolkit/message_notifier.hpp"

namespace charts {

// pictureArea_ must stay declared before chartLayout_: members are initialised in that order, and
// the layout is built on the area. The owner is the QWidget parent, so it deletes this window
// along with itself.
ChartWindow::ChartWindow(const QString& title, QWidget* owner)
    : QWidget(owner, Qt::Window),
      controlRow_(new QHBoxLayout),
      pictureArea_(new QWidget),
      chartLayout_(new QVBoxLayout(pictureArea_)),
      status_(new QLabel) {
    setWindowTitle(title);
    // A status with warnings may be longer than the window is wide.
    status_->setWordWrap(true);
    chartLayout_->setContentsMargins(0, 0, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controlRow_);
    layout->addWidget(pictureArea_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(status_, 1);
    auto* saveDataButton = new QPushButton(QStringLiteral("Save Data..."));
    auto* savePictureButton = new QPushButton(QStringLiteral("Save Picture..."));
    auto* closeButton = new QPushButton(QStringLiteral("Close"));
    for (QPushButton* button : {saveDataButton, savePictureButton, closeButton}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(saveDataButton, &QPushButton::clicked, this, &ChartWindow::saveData);
    connect(savePictureButton, &QPushButton::clicked, this, &ChartWindow::savePicture);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
}

// The qualified name is needed: inside the class, placeBeside alone finds this one-argument member
// and not the free function.
void ChartWindow::placeBeside(QWidget& owner) {
    charts::placeBeside(*this, owner);
}

QString ChartWindow::statusText() const {
    return status_->text();
}

void ChartWindow::setStatusText(const QString& text, const QString& details) {
    status_->setText(text);
    status_->setToolTip(details);
}

// Each pair of charts is connected directly, both ways, so adding a third chart makes eight
// connections. The slots emit neither signal, so a zoom does not echo back. view joins views_
// after the loop, or it would be linked to itself.
void ChartWindow::addChart(CurveChartView* view) {
    for (CurveChartView* other : views_) {
        connect(view, &CurveChartView::xRangeChosen, other, &CurveChartView::showXRange);
        connect(other, &CurveChartView::xRangeChosen, view, &CurveChartView::showXRange);
        connect(view, &CurveChartView::zoomResetChosen, other, &CurveChartView::resetZoom);
        connect(other, &CurveChartView::zoomResetChosen, view, &CurveChartView::resetZoom);
    }
    views_.push_back(view);
    chartLayout_->addWidget(view, 1);
}

QString ChartWindow::askSavePath(const QString& caption, const QStringList& filters,
                                 const QString& suffix, const QString& suggested) {
    // The toolkit's own dialog: the same on every desktop, and a test can
    // type into it.
    QFileDialog dialog(this, caption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(suggested);
    // The suffix completes a name typed without one, and writePicture picks the format by it: with
    // the SVG filter chosen, "smile" is saved as "smile.svg", a drawing.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter.contains(QStringLiteral("*.svg")) ? QStringLiteral("svg")
                                                                         : QStringLiteral("png"));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

// The CSV is asked for only after the dialog closes, so a cancelled save never builds it.
void ChartWindow::saveData() {
    const QString path =
        askSavePath(QStringLiteral("Save Data"), {QStringLiteral("CSV files (*.csv)")},
                    QStringLiteral("csv"), dataFileName());
    if (path.isEmpty()) {
        return;
    }
    if (const QString reason = writeFileBytes(path, dataCsv()); !reason.isEmpty()) {
        tellWriteFailure(path, reason);
    }
}

void ChartWindow::savePicture() {
    const QString path = askSavePath(
        QStringLiteral("Save Picture"),
        {QStringLiteral("PNG pictures (*.png)"), QStringLiteral("SVG drawings (*.svg)")},
        QStringLiteral("png"), pictureFileName());
    if (path.isEmpty()) {
        return;
    }
    if (const QString reason = writePicture(*pictureArea_, path); !reason.isEmpty()) {
        tellWriteFailure(path, reason);
    }
}

// Both values go into one arg() call, so a "%2" within the path stays as it is and is not replaced
// by the reason.
void ChartWindow::tellWriteFailure(const QString& path, const QString& reason) {
    toolkit::messageNotifier().notify(
        this, QStringLiteral("Could not write \"%1\": %2.").arg(path, reason));
}

void ChartWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString writeFileBytes(const QString& path, const std::string& text) {
    // Written whole or not at all: a failed save leaves the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    const qint64 size = static_cast<qint64>(text.size());
    // A short write returns before commit(), and the file's destructor then discards what was
    // written.
    if (file.write(text.data(), size) != size || !file.commit()) {
        return file.errorString();
    }
    return {};
}

QString writePicture(QWidget& picture, const QString& path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QSvgGenerator drawing;
        drawing.setOutputDevice(&buffer);
        drawing.setSize(picture.size());
        drawing.setViewBox(QRect(QPoint(0, 0), picture.size()));
        drawing.setTitle(picture.window()->windowTitle());
        // Declared after drawing, the painter is destroyed first, which ends the SVG before the
        // buffer is closed and its bytes are used.
        QPainter painter(&drawing);
        picture.render(&painter);
    } else if (!picture.grab().save(&buffer, "PNG")) {
        return QStringLiteral("the picture could not be made");
    }
    buffer.close();
    return writeFileBytes(path, bytes.toStdString());
}

}  // namespace charts
