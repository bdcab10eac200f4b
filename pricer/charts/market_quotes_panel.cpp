/*
 * Runs a table of market spread quotes and fits chosen model fields to them on a background
 * thread. Typing, pasting, deleting and loading all end in quotesEdited(), which drops a fit made
 * from other inputs and then announces the change. fitOrStop() takes a snapshot of the record,
 * method and quotes and hands it to the runner; the result returns by a queued call to
 * finishFit(), which turns away one whose generation is no longer current. The same snapshots
 * later decide, bit for bit, whether a fit still holds. filling_ has to be set around the panel's
 * bulk writes, or itemChanged would take each cell for an edit.
 */
#include "pricer/charts/market_quotes_panel.hpp"

#include "charts/file_choice.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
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
#include <bit>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "number_text/field_number.hpp"
#include "pricer/calibration/implied_field.hpp"
#include "pricer/checks/series_settling.hpp"
#include "pricer/quantities/claim_quantities.hpp"
#include "pricer/two_factor/two_factor_probability.hpp"

namespace {

// These numbers also index columnNames and match the header labels set in the constructor, so the
// three have to keep one order.
constexpr int maturityColumn = 0;
constexpr int spreadColumn = 1;
constexpr int weightColumn = 2;
// The fewest rows setQuotes() leaves. It takes max(6, quotes + 1): three quotes give 6 rows, eight
// give 9, so an empty row follows the last quote.
constexpr int firstRows = 6;

// The quotes' columns as the readers of quotes name them.
constexpr std::string_view columnNames[] = {"T", "spread_bp", "weight"};

// What is wrong with a cell that holds text, or nothing.
std::optional<QString> cellProblem(const QTableWidgetItem& item) {
    // Callers test for empty text first: an empty cell is not an error, only text that cannot be
    // used is.
    const QString text = item.text().trimmed();
    const std::optional<double> value = number_text::parseFieldNumber(text.toStdString());
    if (!value) {
        return QStringLiteral("\"%1\" is not a number").arg(text);
    }
    // The item must already sit in its table. An item outside one answers -1 for its column, which
    // would index before the array.
    if (const auto problem =
            pricer_calibration::quoteValueProblem(columnNames[item.column()], *value)) {
        return QString::fromStdString(*problem);
    }
    return std::nullopt;
}

// A cell's value when it holds one that a quote can take: a maturity beyond
// double's range, say, is none.
std::optional<double> cellNumber(const QTableWidgetItem* item) {
    // The null test has to come first: a table cell that was not written yet has no item at all.
    if (item == nullptr || item->text().trimmed().isEmpty() || cellProblem(*item)) {
        return std::nullopt;
    }
    return number_text::parseFieldNumber(item->text().toStdString());
}

// A cell without an item and one holding only spaces both count as empty.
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

// Eight significant digits, for the label only: 0.123456789 shows as 0.12345679, while the fitted
// record keeps its full value.
QString shortNumber(double value) {
    return QString::number(value, 'g', 8);
}

// Lays the nine followed parameters over initialRecord(). The method, steps and tolerance are
// still the initial ones afterwards; fitStartNow() sets those that the panel follows.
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

// Compares representations, not values: 0.0 and -0.0 differ, and a NaN equals itself. With == a
// NaN input would look changed at each comparison and no fit could be kept.
bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The inputs of the spread curves, bit for bit: every claim input but the
// record's own maturity, which no curve depends on.
bool sameCurveInputs(const pricer_quantities::Record& a, const pricer_quantities::Record& b) {
    // An input added to the curves has to be added here too, or changing it would leave an
    // outdated fit on show.
    return sameBits(a.rho, b.rho) && sameBits(a.sigma, b.sigma) && sameBits(a.eta, b.eta) &&
           sameBits(a.beta, b.beta) && sameBits(a.alpha, b.alpha) && sameBits(a.r, b.r) &&
           sameBits(a.X, b.X) && sameBits(a.omega, b.omega);
}

// How both were valued: the same method, and for the series the same steps.
bool sameMethod(const pricer_quantities::Record& a, const pricer_quantities::Record& b) {
    // Looking at a's method alone is enough, as the result is false anyway when the methods
    // differ. Two series records with 40 and 80 steps differ; two two-factor records with those
    // steps are the same.
    const bool series = a.method == pricer_bond::DefaultProbabilityMethod::series;
    return a.method == b.method && sameBits(a.seriesTolerance, b.seriesTolerance) &&
           (!series || a.seriesSteps == b.seriesSteps);
}

bool isTwoFactor(const pricer_quantities::Record& record) {
    return record.method == pricer_bond::DefaultProbabilityMethod::twoFactor;
}

// Said after the fit's words when they are not the series'.
QString methodWords(const pricer_quantities::Record& record) {
    // The leading space lets the words follow straight on, as in "Fitting by the two-factor
    // method...", and the empty string leaves "Fitting...".
    return isTwoFactor(record) ? QStringLiteral(" by the two-factor method") : QString();
}

bool sameQuotes(const std::vector<pricer_calibration::SpreadQuote>& a,
                const std::vector<pricer_calibration::SpreadQuote>& b) {
    // The form of std::equal with both ends also answers false when the lengths differ. Order
    // counts: the same quotes in other rows are a change.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return sameBits(x.T, y.T) && sameBits(x.spreadBasisPoints, y.spreadBasisPoints) &&
               sameBits(x.weight, y.weight);
    });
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
    // Paste and delete keys go to the table while it has the focus; the filter lets eventFilter()
    // see them first.
    table_->installEventFilter(this);

    auto* loadButton = new QPushButton(QStringLiteral("&Load Quotes..."));
    auto* choices = new QHBoxLayout;
    choices->addWidget(new QLabel(QStringLiteral("Fit:")));
    // The boxes are kept in the order of impliedFields(), because fitOrStop() finds a box's field
    // by its index.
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
    // The widgets above were made without a parent. Adding them to a layout installed on the panel
    // makes it their parent, so it deletes them and the raw pointers need no clean-up.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_, 1);
    layout->addLayout(side, 1);

    // The signal also fires when code writes a cell, hence the test of filling_. The spare row is
    // added before the quotes are announced, so listeners find the table complete.
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling_) {
            return;
        }
        markCell(item);
        keepOneEmptyRow();
        quotesEdited();
    });
    connect(loadButton, &QPushButton::clicked, this, &MarketQuotesPanel::loadQuotes);
    connect(fitButton_, &QPushButton::clicked, this, &MarketQuotesPanel::fitOrStop);
    connect(useButton_, &QPushButton::clicked, this, [this] {
        // Receivers get a reference into fitted_, good only until the fit is cleared; one that
        // keeps the values has to copy them.
        if (fitted_) {
            Q_EMIT fittedValuesChosen(*fitted_);
        }
    });
}

MarketQuotesPanel::~MarketQuotesPanel() = default;

// The record is stored before the check, because dropFitNotMadeFromNow() compares the fit with
// what the members now hold. The signal goes out only when a fit was really cleared or stopped.
void MarketQuotesPanel::followRecord(const pricer_model::CreditParams& record) {
    record_ = record;
    if (dropFitNotMadeFromNow()) {
        Q_EMIT fitCleared();
    }
}

void MarketQuotesPanel::followMethod(pricer_bond::DefaultProbabilityMethod method,
                                     int seriesSteps) {
    method_ = method;
    seriesSteps_ = seriesSteps;
    if (dropFitNotMadeFromNow()) {
        Q_EMIT fitCleared();
    }
}

// Both the start of a fit and the later check of it build their record here, so an unchanged panel
// gives bit-equal records and no fit is dropped over a field filled in differently.
pricer_quantities::Record MarketQuotesPanel::fitStartNow() const {
    pricer_quantities::Record record = recordOf(record_);
    record.method = method_;
    record.seriesSteps = seriesSteps_;
    // The two-factor curves' own tolerance; the series' is the record's.
    if (isTwoFactor(record)) {
        record.seriesTolerance = pricer_two_factor::defaultTolerance;
    }
    return record;
}

// Sends no fitCleared() even when a fit goes: quotesChanged() follows in either case, and a
// listener that redraws on it already finds fitted() up to date.
void MarketQuotesPanel::quotesEdited() {
    dropFitNotMadeFromNow();
    Q_EMIT quotesChanged();
}

// Compares the inputs of the running or finished fit with the present ones. The two do not exist
// together, as fitOrStop() clears the old fit before it starts another. Emitting a signal is left
// to the caller.
bool MarketQuotesPanel::dropFitNotMadeFromNow() {
    const bool fitting = fit_.isValuing();
    if (!fitting && !fitted_) {
        return false;
    }
    const pricer_quantities::Record now = fitStartNow();
    const pricer_quantities::Record& made = fitting ? fitStart_ : fitted_->start;
    // A finished fit holds for two records, the one it started at and the one it gave. If sigma
    // went from 0.2 to 0.25, a followed record with either value keeps the fit, and 0.3 clears it.
    const bool recordHolds =
        fitting ? sameCurveInputs(now, fitStart_)
                : sameCurveInputs(now, fitted_->start) || sameCurveInputs(now, fitted_->record);
    const bool methodHolds = sameMethod(now, made);
    // The table is read again only when record and method hold. What counts is the quotes read,
    // not the text: changing "5" to "5.0", or starting a new row, keeps the fit.
    if (recordHolds && methodHolds &&
        sameQuotes(quotes(), fitting ? fitQuotes_ : fitted_->quotes)) {
        return false;
    }
    // Names the first difference in the order record, method, steps, quotes. It is worked out
    // before the fit is dropped, because made may refer into fitted_, which clearFit() destroys.
    const QString changed = !recordHolds                ? QStringLiteral("record")
                            : now.method != made.method ? QStringLiteral("method")
                            : !methodHolds              ? QStringLiteral("steps")
                                                        : QStringLiteral("quotes");
    if (fitting) {
        stopFit();
        fitLabel_->setText(QStringLiteral("Fit stopped: the %1 changed.").arg(changed));
    } else {
        clearFit();
        fitLabel_->setText(
            QStringLiteral("Fit cleared: the %1 changed since it was made.").arg(changed));
    }
    return true;
}

// Keeps the button in step with fitted_. The label and the signals are the callers' part.
void MarketQuotesPanel::clearFit() {
    fitted_.reset();
    useButton_->setEnabled(false);
}

// Ends the work in two ways: the empty job replaces the running one, and a result already queued
// for this thread is left to the generation test in finishFit(). The label is not written here, so
// each caller gives its own reason.
void MarketQuotesPanel::stopFit() {
    // A job that is no longer wanted: the runner stops it through its token.
    fit_.abandon();
    runner_.run([](std::stop_token) {});
    showFitting(false);
}

std::vector<pricer_calibration::SpreadQuote> MarketQuotesPanel::quotes() const {
    std::vector<pricer_calibration::SpreadQuote> read;
    for (int row = 0; row < table_->rowCount(); ++row) {
        const auto T = cellNumber(table_->item(row, maturityColumn));
        const auto spread = cellNumber(table_->item(row, spreadColumn));
        const QTableWidgetItem* weightItem = table_->item(row, weightColumn);
        // An empty weight and an unreadable one are told apart here. The row 5, 120 with no weight
        // is a quote of weight 1; with "abc" as its weight it is no quote and is skipped.
        const bool noWeight = weightItem == nullptr || weightItem->text().trimmed().isEmpty();
        const auto weight = noWeight ? std::optional<double>(1.0) : cellNumber(weightItem);
        if (T && spread && weight) {
            read.push_back({.T = *T, .spreadBasisPoints = *spread, .weight = *weight});
        }
    }
    return read;
}

// Replaces the whole table as one edit: filling_ silences the cell signals, and quotesEdited()
// runs once at the end.
void MarketQuotesPanel::setQuotes(const std::vector<pricer_calibration::SpreadQuote>& quotes) {
    filling_ = true;
    table_->clearContents();
    table_->setRowCount(std::max(firstRows, static_cast<int>(quotes.size()) + 1));
    for (std::size_t k = 0; k < quotes.size(); ++k) {
        const int row = static_cast<int>(k);
        table_->setItem(row, maturityColumn, new QTableWidgetItem(quoteCellText(quotes[k].T)));
        table_->setItem(row, spreadColumn,
                        new QTableWidgetItem(quoteCellText(quotes[k].spreadBasisPoints)));
        // A weight of 1 is left as an empty cell, which quotes() reads back as 1.
        if (quotes[k].weight != 1.0) {
            table_->setItem(row, weightColumn,
                            new QTableWidgetItem(quoteCellText(quotes[k].weight)));
        }
    }
    filling_ = false;
    quotesEdited();
}

void MarketQuotesPanel::pasteText(const QString& text) {
    std::vector<QStringList> rows;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        if (line.trimmed().isEmpty()) {
            continue;
        }
        // Empty cells between separators are kept, so what follows stays in its column: "5,120,,x"
        // gives four cells, the third empty.
        QStringList cells = line.split(QRegularExpression(QStringLiteral("[\t,;]")));
        // A header row from the spreadsheet holds no number at all.
        const bool anyNumber = std::any_of(cells.begin(), cells.end(), [](const QString& cell) {
            return number_text::parseFieldNumber(cell.toStdString()).has_value();
        });
        if (anyNumber) {
            rows.push_back(std::move(cells));
        }
    }
    // Without a current cell Qt answers -1, and the paste then starts at the top left.
    const int startRow = std::max(0, table_->currentRow());
    const int startColumn = std::max(0, table_->currentColumn());
    filling_ = true;
    // The rows grow once, not once a line: thousands of lines paste at once.
    table_->setRowCount(std::max(table_->rowCount(), startRow + static_cast<int>(rows.size())));
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const QStringList& cells = rows[k];
        // Cells past the last column are dropped: three cells pasted at the spread column fill
        // spread and weight, and the third is lost.
        for (int column = 0; column < cells.size() && startColumn + column < table_->columnCount();
             ++column) {
            auto* item = new QTableWidgetItem(cells[column].trimmed());
            // The table takes the item over and deletes the one it replaces. This has to come
            // before markCell(), which needs the item's column.
            table_->setItem(startRow + static_cast<int>(k), startColumn + column, item);
            markCell(item);
        }
    }
    filling_ = false;
    keepOneEmptyRow();
    quotesEdited();
}

void MarketQuotesPanel::markCell(QTableWidgetItem* item) const {
    // Read where the cell will be: its column says what it must hold.
    const std::optional<QString> problem =
        item->text().trimmed().isEmpty() ? std::nullopt : cellProblem(*item);
    // Colour and tool tip are set in both cases, so that a corrected or emptied cell loses its
    // earlier mark.
    item->setForeground(problem ? QBrush(QColor(0xc6, 0x28, 0x28)) : palette().text());
    item->setToolTip(problem ? *problem + QStringLiteral(": the row is no quote") : QString());
}

// Returning true ends the handling of the key, so the table itself does not act on it as well.
// Other events go on to the base class.
bool MarketQuotesPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste)) {
            pasteText(QApplication::clipboard()->text());
            return true;
        }
        if (key->matches(QKeySequence::Delete) || key->key() == Qt::Key_Backspace) {
            // One edit however many cells: the quotes are read and drawn
            // once, after the last.
            filling_ = true;
            // Only cells that have an item are listed, so no null test is needed.
            for (QTableWidgetItem* item : table_->selectedItems()) {
                item->setText(QString());
                markCell(item);
            }
            filling_ = false;
            keepOneEmptyRow();
            quotesEdited();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Looks at the last row alone, so gaps further up do not count. When the sixth of six rows gets
// text, a seventh appears.
void MarketQuotesPanel::keepOneEmptyRow() {
    if (!rowIsEmpty(*table_, table_->rowCount() - 1)) {
        table_->setRowCount(table_->rowCount() + 1);
    }
}

void MarketQuotesPanel::loadQuotes() {
    const std::optional<QString> chosen =
        charts::chooseFileToOpen(*this, QStringLiteral("Load Quotes"));
    if (!chosen) {
        return;
    }
    const QString path = *chosen;
    // Closes the file on each way out. The deleter is not called for a null pointer, so a failed
    // fopen() needs no care here and is turned into a problem text below.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        std::fopen(path.toLocal8Bit().constData(), "r"), &std::fclose);
    const pricer_calibration::SpreadQuotesOutcome read =
        file ? pricer_calibration::readSpreadQuotes(file.get())
             : pricer_calibration::SpreadQuotesOutcome{{}, "the file cannot be opened"};
    // The file is read in full before the table is touched, so a problem leaves the present quotes
    // and fit as they were.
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

// Serves both faces of the button. With a fit under way it stops it; otherwise it needs at least
// one chosen field, and an earlier fit stays on show when there is none.
void MarketQuotesPanel::fitOrStop() {
    if (fit_.isValuing()) {
        stopFit();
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
    // Remembered because clearFit() empties fitted_. The signal waits until the new run is set up,
    // so its listeners see isFitting() and the new text.
    const bool hadFit = fitted_.has_value();
    clearFit();
    fitStart_ = fitStartNow();
    fitQuotes_ = quotes();
    const unsigned generation = fit_.startNow();
    showFitting(true);
    fitLabel_->setText(QStringLiteral("Fitting%1...").arg(methodWords(fitStart_)));
    if (hadFit) {
        Q_EMIT fitCleared();
    }
    // The job works on copies taken now, since the members may change on the panel's thread while
    // it runs. It uses this only to post the result back.
    runner_.run([this, generation, fields, start = fitStart_, quotes = fitQuotes_,
                 maturities = curveMaturities_](std::stop_token stop) {
        const pricer_calibration::CurveFit fit =
            pricer_calibration::fitCurve(start, fields, quotes, stop);
        std::optional<FittedValues> fitted;
        std::string problem = fit.problem;
        // At auto steps and by the two-factor method every quote's claim at
        // the fitted values must settle, as on the command line.
        if (!fit.stopped && problem.empty()) {
            std::vector<double> quoted;
            for (const pricer_calibration::SpreadQuote& quote : quotes) {
                quoted.push_back(quote.T);
            }
            // No message means that the quotes' maturities settled, and the empty problem lets the
            // curve be valued below.
            problem = pricer_checks::unsettledMaturitiesMessage(fit.record, quoted, stop)
                          .value_or(std::string());
        }
        if (!fit.stopped && problem.empty()) {
            if (auto curve = pricer_quantities::spreadCurve(fit.record, maturities, stop)) {
                fitted = FittedValues{.fields = fields,
                                      .record = fit.record,
                                      .maturities = maturities,
                                      .spreads = std::move(*curve),
                                      .rmseBasisPoints = fit.rmseBasisPoints,
                                      .iterations = fit.iterations,
                                      .start = start,
                                      .quotes = quotes};
            }
        }
        // A stopped job posts nothing: whoever stopped it has already set the label and the
        // button.
        if (stop.stop_requested()) {
            return;
        }
        // Widgets may be touched only on their own thread, so the result is queued to the panel's.
        // Qt discards the queued call if the panel is destroyed before it runs.
        QMetaObject::invokeMethod(
            this,
            [this, generation, fitted = std::move(fitted),
             problem = QString::fromStdString(problem)] { finishFit(generation, fitted, problem); },
            Qt::QueuedConnection);
    });
}

void MarketQuotesPanel::finishFit(unsigned generation, std::optional<FittedValues> fitted,
                                  QString problem) {
    // The generation is tested before anything is shown, so a late result cannot overwrite the
    // state of a newer or stopped fit.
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
    // field->member is a pointer to a member of the record, and -> binds tighter than .*, so the
    // last argument reads that field's fitted value.
    for (const pricer_calibration::ImpliedField* field : fitted_->fields) {
        values << QStringLiteral("%1 = %2")
                      .arg(QString::fromLatin1(field->name.data(),
                                               static_cast<qsizetype>(field->name.size())))
                      .arg(shortNumber(fitted_->record.*field->member));
    }
    // The first arg() fills %1 and %2 in one pass, and the later ones fill %3 and %4. An RMSE of
    // 1.2345 shows as 1.23.
    fitLabel_->setText(QStringLiteral("Fitted %1%2; RMSE %3 bp, %4 iterations.")
                           .arg(values.join(QStringLiteral(", ")), methodWords(fitted_->record))
                           .arg(QString::number(fitted_->rmseBasisPoints, 'g', 3))
                           .arg(fitted_->iterations));
    useButton_->setEnabled(true);
    Q_EMIT fitShown();
}

// Adds to the curves already there. During a fit only the marks can appear, as the earlier fit was
// cleared when it started.
void appendMarketCurves(const MarketQuotesPanel& panel, std::vector<charts::Curve>& spreads) {
    std::vector<pricer_calibration::SpreadQuote> quotes = panel.quotes();
    if (!quotes.empty()) {
        // Sorts a copy by maturity, so the marks run from left to right while the table keeps the
        // order in which rows were entered.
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
