#include "pricer/charts/market_quotes_panel.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "number_text/field_number.hpp"
#include "pricer/calibration/implied_field.hpp"
#include "pricer/quantities/claim_quantities.hpp"

namespace {

constexpr int maturityColumn = 0;
constexpr int spreadColumn = 1;
constexpr int weightColumn = 2;
constexpr int firstRows = 6;

std::optional<double> cellNumber(const QTableWidgetItem* item) {
    if (item == nullptr || item->text().trimmed().isEmpty()) {
        return std::nullopt;
    }
    return number_text::parseFieldNumber(item->text().toStdString());
}

bool rowIsEmpty(const QTableWidget& table, int row) {
    for (int column = 0; column < table.columnCount(); ++column) {
        const QTableWidgetItem* item = table.item(row, column);
        if (item != nullptr && !item->text().trimmed().isEmpty()) {
            return false;
        }
    }
    return true;
}

QString quoteCellText(double value) {
    return QString::fromStdString(number_text::fieldNumberText(value));
}

QString shortNumber(double value) {
    return QString::number(value, 'g', 8);
}

pricer_quantities::Record recordOf(const pricer_model::CreditParams& params) {
    pricer_quantities::Record record = pricer_quantities::initialRecord();
    record.rho = params.rho;
    record.sigma = params.sigma;
    record.eta = params.eta;
    record.beta = params.beta;
    record.alpha = params.alpha;
    record.r = params.r;
    record.T = params.T;
    record.X = params.X;
    record.omega = params.omega;
    return record;
}

}  // namespace

MarketQuotesPanel::MarketQuotesPanel(std::vector<double> curveMaturities, QWidget* parent)
    : QWidget(parent),
      curveMaturities_(std::move(curveMaturities)),
      table_(new QTableWidget(firstRows, 3)),
      fitButton_(new QPushButton(QStringLiteral("&Fit"))),
      useButton_(new QPushButton(QStringLiteral("&Use Fitted Values"))),
      fitLabel_(new QLabel) {
    table_->setHorizontalHeaderLabels(
        {QStringLiteral("T"), QStringLiteral("spread (bp)"), QStringLiteral("weight")});
    table_->setObjectName(QStringLiteral("marketQuotes"));
    table_->setToolTip(QStringLiteral(
        "Market quotes: maturity, spread in basis points and an optional weight (1 when empty). "
        "Type them, or paste cells from a spreadsheet"));
    table_->verticalHeader()->setDefaultSectionSize(20);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->setFixedHeight(150);
    table_->setMinimumWidth(250);
    table_->installEventFilter(this);

    auto* loadButton = new QPushButton(QStringLiteral("&Load Quotes..."));
    auto* choices = new QHBoxLayout;
    choices->addWidget(new QLabel(QStringLiteral("Fit:")));
    for (const pricer_calibration::ImpliedField& field : pricer_calibration::impliedFields()) {
        auto* choice = new QCheckBox(
            QString::fromLatin1(field.name.data(), static_cast<qsizetype>(field.name.size())));
        choice->setChecked(field.name != "omega");
        choices->addWidget(choice);
        fieldChoices_.push_back(choice);
    }
    choices->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(loadButton);
    buttons->addWidget(fitButton_);
    buttons->addWidget(useButton_);
    buttons->addStretch(1);
    fitLabel_->setWordWrap(true);
    fitLabel_->setText(QStringLiteral("Quotes appear as points on the spread chart."));
    useButton_->setEnabled(false);

    auto* side = new QVBoxLayout;
    side->addLayout(buttons);
    side->addLayout(choices);
    side->addWidget(fitLabel_, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_, 1);
    layout->addLayout(side, 1);

    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling_) {
            return;
        }
        const bool readable = item->text().trimmed().isEmpty() || cellNumber(item).has_value();
        item->setForeground(readable ? palette().text() : QBrush(QColor(0xc6, 0x28, 0x28)));
        keepOneEmptyRow();
        Q_EMIT quotesChanged();
    });
    connect(loadButton, &QPushButton::clicked, this, &MarketQuotesPanel::loadQuotes);
    connect(fitButton_, &QPushButton::clicked, this, &MarketQuotesPanel::fitOrStop);
    connect(useButton_, &QPushButton::clicked, this, [this] {
        if (fitted_) {
            Q_EMIT fittedValuesChosen(*fitted_);
        }
    });
}

MarketQuotesPanel::~MarketQuotesPanel() = default;

void MarketQuotesPanel::followRecord(const pricer_model::CreditParams& record) {
    record_ = record;
}

std::vector<pricer_calibration::SpreadQuote> MarketQuotesPanel::quotes() const {
    std::vector<pricer_calibration::SpreadQuote> read;
    for (int row = 0; row < table_->rowCount(); ++row) {
        const auto T = cellNumber(table_->item(row, maturityColumn));
        const auto spread = cellNumber(table_->item(row, spreadColumn));
        const QTableWidgetItem* weightItem = table_->item(row, weightColumn);
        const bool noWeight = weightItem == nullptr || weightItem->text().trimmed().isEmpty();
        const auto weight = noWeight ? std::optional<double>(1.0) : cellNumber(weightItem);
        if (T && spread && weight) {
            read.push_back({.T = *T, .spreadBasisPoints = *spread, .weight = *weight});
        }
    }
    return read;
}

void MarketQuotesPanel::setQuotes(const std::vector<pricer_calibration::SpreadQuote>& quotes) {
    filling_ = true;
    table_->clearContents();
    table_->setRowCount(std::max(firstRows, static_cast<int>(quotes.size()) + 1));
    for (std::size_t k = 0; k < quotes.size(); ++k) {
        const int row = static_cast<int>(k);
        table_->setItem(row, maturityColumn, new QTableWidgetItem(quoteCellText(quotes[k].T)));
        table_->setItem(row, spreadColumn,
                        new QTableWidgetItem(quoteCellText(quotes[k].spreadBasisPoints)));
        if (quotes[k].weight != 1.0) {
            table_->setItem(row, weightColumn,
                            new QTableWidgetItem(quoteCellText(quotes[k].weight)));
        }
    }
    filling_ = false;
    Q_EMIT quotesChanged();
}

void MarketQuotesPanel::pasteText(const QString& text) {
    const int startRow = std::max(0, table_->currentRow());
    const int startColumn = std::max(0, table_->currentColumn());
    int row = startRow;
    filling_ = true;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        if (line.trimmed().isEmpty()) {
            continue;
        }
        const QStringList cells = line.split(QRegularExpression(QStringLiteral("[\t,;]")));
        // A header row from the spreadsheet holds no number at all.
        bool anyNumber = false;
        for (const QString& cell : cells) {
            anyNumber = anyNumber || number_text::parseFieldNumber(cell.toStdString()).has_value();
        }
        if (!anyNumber) {
            continue;
        }
        if (row >= table_->rowCount()) {
            table_->setRowCount(row + 1);
        }
        for (int k = 0; k < cells.size() && startColumn + k < table_->columnCount(); ++k) {
            table_->setItem(row, startColumn + k, new QTableWidgetItem(cells[k].trimmed()));
        }
        ++row;
    }
    filling_ = false;
    keepOneEmptyRow();
    Q_EMIT quotesChanged();
}

bool MarketQuotesPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste)) {
            pasteText(QApplication::clipboard()->text());
            return true;
        }
        if (key->matches(QKeySequence::Delete) || key->key() == Qt::Key_Backspace) {
            for (QTableWidgetItem* item : table_->selectedItems()) {
                item->setText(QString());
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MarketQuotesPanel::keepOneEmptyRow() {
    if (!rowIsEmpty(*table_, table_->rowCount() - 1)) {
        table_->setRowCount(table_->rowCount() + 1);
    }
}

void MarketQuotesPanel::loadQuotes() {
    // The toolkit's own dialog: the same on every desktop, and a test can
    // type into it.
    QFileDialog dialog(this, QStringLiteral("Load Quotes"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters({QStringLiteral("CSV files (*.csv)"), QStringLiteral("All files (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const QString path = dialog.selectedFiles().constFirst();
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        std::fopen(path.toLocal8Bit().constData(), "r"), &std::fclose);
    const pricer_calibration::SpreadQuotesOutcome read =
        file ? pricer_calibration::readSpreadQuotes(file.get())
             : pricer_calibration::SpreadQuotesOutcome{{}, "the file cannot be opened"};
    if (!read.problem.empty()) {
        QMessageBox::warning(
            this, QStringLiteral("Load Quotes"),
            QStringLiteral("%1: %2").arg(path, QString::fromStdString(read.problem)));
        return;
    }
    setQuotes(read.quotes);
}

QString MarketQuotesPanel::fitText() const {
    return fitLabel_->text();
}

void MarketQuotesPanel::showFitting(bool fitting) {
    fitButton_->setText(fitting ? QStringLiteral("&Stop") : QStringLiteral("&Fit"));
}

void MarketQuotesPanel::fitOrStop() {
    if (fit_.isValuing()) {
        // A job that is no longer wanted: the runner stops it through its token.
        fit_.abandon();
        runner_.run([](std::stop_token) {});
        showFitting(false);
        fitLabel_->setText(QStringLiteral("Fit stopped."));
        Q_EMIT fitShown();
        return;
    }
    std::vector<const pricer_calibration::ImpliedField*> fields;
    for (std::size_t k = 0; k < fieldChoices_.size(); ++k) {
        if (fieldChoices_[k]->isChecked()) {
            fields.push_back(&pricer_calibration::impliedFields()[k]);
        }
    }
    if (fields.empty()) {
        fitLabel_->setText(QStringLiteral("Choose the fields to fit."));
        Q_EMIT fitShown();
        return;
    }
    const unsigned generation = fit_.startNow();
    showFitting(true);
    fitLabel_->setText(QStringLiteral("Fitting..."));
    runner_.run([this, generation, fields, start = recordOf(record_), quotes = quotes(),
                 maturities = curveMaturities_](std::stop_token stop) {
        const pricer_calibration::CurveFit fit =
            pricer_calibration::fitCurve(start, fields, quotes, stop);
        std::optional<FittedValues> fitted;
        QString problem = QString::fromStdString(fit.problem);
        if (!fit.stopped && fit.problem.empty()) {
            if (auto curve = pricer_quantities::spreadCurve(fit.record, maturities, stop)) {
                fitted = FittedValues{.fields = fields,
                                      .record = fit.record,
                                      .maturities = maturities,
                                      .spreads = std::move(*curve),
                                      .rmseBasisPoints = fit.rmseBasisPoints,
                                      .iterations = fit.iterations};
            }
        }
        if (stop.stop_requested()) {
            return;
        }
        QMetaObject::invokeMethod(
            this,
            [this, generation, fitted = std::move(fitted), problem] {
                finishFit(generation, fitted, problem);
            },
            Qt::QueuedConnection);
    });
}

void MarketQuotesPanel::finishFit(unsigned generation, std::optional<FittedValues> fitted,
                                  QString problem) {
    if (!fit_.finish(generation)) {
        return;
    }
    showFitting(false);
    if (!fitted) {
        fitLabel_->setText(QStringLiteral("No fit: %1.").arg(problem));
        Q_EMIT fitShown();
        return;
    }
    fitted_ = std::move(fitted);
    QStringList values;
    for (const pricer_calibration::ImpliedField* field : fitted_->fields) {
        values << QStringLiteral("%1 = %2")
                      .arg(QString::fromLatin1(field->name.data(),
                                               static_cast<qsizetype>(field->name.size())))
                      .arg(shortNumber(fitted_->record.*field->member));
    }
    fitLabel_->setText(QStringLiteral("Fitted %1; RMSE %2 bp, %3 iterations.")
                           .arg(values.join(QStringLiteral(", ")))
                           .arg(QString::number(fitted_->rmseBasisPoints, 'g', 3))
                           .arg(fitted_->iterations));
    useButton_->setEnabled(true);
    Q_EMIT fitShown();
}

void appendMarketCurves(const MarketQuotesPanel& panel, std::vector<charts::Curve>& spreads) {
    std::vector<pricer_calibration::SpreadQuote> quotes = panel.quotes();
    if (!quotes.empty()) {
        std::sort(quotes.begin(), quotes.end(),
                  [](const auto& a, const auto& b) { return a.T < b.T; });
        charts::Curve marks{.name = QStringLiteral("Quotes"),
                            .x = {},
                            .y = {},
                            .color = QColor(0x21, 0x21, 0x21),
                            .marks = true};
        for (const pricer_calibration::SpreadQuote& quote : quotes) {
            marks.x.push_back(quote.T);
            marks.y.push_back(quote.spreadBasisPoints);
        }
        spreads.push_back(std::move(marks));
    }
    if (const auto& fitted = panel.fitted()) {
        spreads.push_back(charts::Curve{.name = QStringLiteral("Fitted"),
                                        .x = fitted->maturities,
                                        .y = fitted->spreads,
                                        .color = QColor(0x21, 0x21, 0x21),
                                        .dashed = true});
    }
}
