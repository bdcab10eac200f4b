/*
 * Values a CSV book of positions off the window's thread and shows the figures as they arrive.
 * Opening a book, loading scenarios or toggling the risk box leads to startRun, which refills the
 * table model, makes a fresh RunState and hands the runner a job. The job reads rows through
 * StoredRows and queues results in that state under its mutex. A timer calls takeDelivered on the
 * window's thread to move them into the model, the CSV slots and the chart, and finishRun settles
 * the outcome once the job has marked itself finished. Saving needs a run that finished whole.
 */
#include "pricer/charts/book_window.hpp"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <set>

#include "charts/file_choice.hpp"
#include "charts/window_placement.hpp"
#include "number_text/display_number.hpp"
#include "pricer/charts/book_table_model.hpp"
#include "pricer/portfolio/portfolio.hpp"
#include "pricer/portfolio/valuation_modes.hpp"
#include "pricer/quantities/record_fields.hpp"
#include "pricer/scenarios/scenarios.hpp"

namespace {

// Stands for a figure that is absent: a cell that holds no number, or the P&L of a scenario that
// failed.
constexpr double none = std::numeric_limits<double>::quiet_NaN();

// The book's rows, kept whole by the window, handed to the run one at a
// time until they end or the run is stopped.
class StoredRows final : public pricer_portfolio::RowSource {
  public:
    StoredRows(std::shared_ptr<const std::vector<pricer_portfolio::CsvRow>> rows,
               std::stop_token newerRun, std::stop_token stopPressed)
        : rows_(std::move(rows)),
          newerRun_(std::move(newerRun)),
          stopPressed_(std::move(stopPressed)) {}

    std::optional<pricer_portfolio::CsvRow> next() override {
        // A stop looks to the run like the end of the book, so it winds up in its normal way. Two
        // tokens are watched: the runner's own, and the one behind Stop, which belongs to a single
        // run.
        if (at_ >= rows_->size() || newerRun_.stop_requested() || stopPressed_.stop_requested()) {
            return std::nullopt;
        }
        // Handed out as a copy, because the rows are const and shared with the window and perhaps
        // with another run.
        return (*rows_)[at_++];
    }
    // The rows are already in memory; openBook has dealt with read errors before a run can start.
    int readError() const override { return 0; }

  private:
    // Shared, so that opening another book while this run is still reading leaves its rows alive.
    std::shared_ptr<const std::vector<pricer_portfolio::CsvRow>> rows_;
    std::stop_token newerRun_;
    std::stop_token stopPressed_;
    // Starts at the header, which the book keeps at index 0, so the run meets the rows as it would
    // in the file.
    std::size_t at_ = 0;
};

// What brevant-cli --portfolio runs: the values or the risk row, and under
// scenarios each shifted record's bond price or risk row with its P&L.
pricer_portfolio::PortfolioMode bookMode(bool risk,
                                         const std::vector<pricer_scenarios::Scenario>& scenarios) {
    // An empty scenario list means a plain run. With scenarios and no risk columns the base is the
    // bond price mode, not the values mode, so the figure columns change as soon as scenarios are
    // loaded.
    if (scenarios.empty()) {
        return risk ? pricer_portfolio::portfolioModeOf(pricer_portfolio::ValuationMode::risk)
                    : pricer_portfolio::portfolioModeOf(pricer_portfolio::ValuationMode::values);
    }
    return pricer_scenarios::scenarioMode(
        risk ? pricer_portfolio::portfolioModeOf(pricer_portfolio::ValuationMode::risk)
             : pricer_portfolio::bondPriceMode(),
        scenarios);
}

// An output cell may hold something other than a double, such as a scenario's name; that comes
// back as NaN instead of throwing.
double numberOf(const pricer_portfolio::OutputCell& cell) {
    const double* value = std::get_if<double>(&cell);
    return value != nullptr ? *value : none;
}

// The length is passed along because a string_view need not end in a null character.
QString qtText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Seconds with one decimal, so 2.34 s reads "2.3". to_chars ignores the locale and writes no
// terminator, hence the length taken from the pointer it returns.
QString secondsText(std::chrono::steady_clock::duration took) {
    const double seconds = std::chrono::duration<double>(took).count();
    char text[32];
    const auto end =
        std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 1).ptr;
    return QString::fromLatin1(text, end - text);
}

using OpenedStream = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The file at path for reading; without one, the reason in the status line.
OpenedStream openToRead(const QString& path, QLabel& status) {
    // The deleter closes the stream on whichever path the caller returns; unique_ptr does not call
    // it for a null pointer, so a failed open needs no special care.
    OpenedStream file(std::fopen(QFile::encodeName(path).constData(), "r"), &std::fclose);
    if (!file) {
        status.setText(
            QStringLiteral("Cannot read %1: %2").arg(path, qtText(std::strerror(errno))));
    }
    return file;
}

QString countOf(long long value) {
    return QString::fromStdString(number_text::groupedWholeNumberText(value));
}

}  // namespace

// What one run shares between its job and the window. The mutex guards the queue, the finished
// flag, the summary, the failure and the warnings; the stop source does its own synchronising, and
// the start time is set before the job begins. A new run gets a new state, so late results of an
// older one land where the window no longer looks.
struct BookWindow::RunState {
    // One row's results on their way to the window. The index is the row's slot in rowCsv_ and in
    // the model, which lets rows arrive in a different order from the file's.
    struct Delivered {
        int index;
        std::vector<double> figures;
        std::vector<double> pnl;
        QString error;
        double notional;
        std::string csv;
    };
    std::mutex mutex;
    std::vector<Delivered> pending;
    // Set last by the job, under the mutex. Once it is seen, nothing more is added to this state.
    bool finished = false;
    pricer_portfolio::PortfolioSummary summary;
    std::string failure;  // what ended the run early (memory, say)
    long long warnings = 0;
    std::string firstWarning;
    std::stop_source stop;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

BookWindow::BookWindow(QWidget* owner)
    : QWidget(owner, Qt::Window),
      model_(new BookTableModel),
      sorted_(new BookSortModel(this)),
      table_(new QTableView),
      totalsOnly_(new BookTotalsModel(this)),
      totals_(new QTableView),
      riskBox_(new QCheckBox(QStringLiteral("&Risk columns"))),
      stopButton_(new QPushButton(QStringLiteral("S&top"))),
      progress_(new QProgressBar),
      count_(new QLabel),
      status_(new QLabel(QStringLiteral("Open a book: a portfolio CSV with an id, the record's "
                                        "fields and an optional notional (Ctrl+O)."))),
      chart_(new QChartView),
      poll_(new QTimer(this)) {
    setWindowTitle(QStringLiteral("Book"));
    // The model is made without a parent; this gives it to the window, which then deletes it with
    // its other children.
    model_->setParent(this);
    sorted_->setSourceModel(model_);
    // Sorting follows the user's choice; the figures coming in do not
    // reshuffle the rows under the pointer.
    sorted_->setDynamicSortFilter(false);
    table_->setModel(sorted_);
    table_->setSortingEnabled(true);
    table_->horizontalHeader()->setSortIndicatorShown(true);
    // Section -1 means that no column is sorted, so the rows keep the file's order. startRun and
    // finishRun skip their sorting while the section is negative.
    table_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setWordWrap(false);
    // One height for all rows, fixed below, so that a large book is not measured row by row.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->horizontalHeader()->setDefaultSectionSize(96);
    // The table would handle the arrow keys itself; the filter lets eventFilter see Ctrl+Up,
    // Ctrl+Down and Copy first.
    table_->installEventFilter(this);
    table_->horizontalHeader()->setStretchLastSection(true);
    // Caps how many rows are looked at when fitColumns sizes the columns to their contents, which
    // keeps a long book quick to open.
    table_->horizontalHeader()->setResizeContentsPrecision(50);

    // The totals row stays in sight under the rows, its columns as wide as
    // theirs and scrolled with them.
    totalsOnly_->setSourceModel(model_);
    totals_->setModel(totalsOnly_);
    totals_->horizontalHeader()->hide();
    totals_->setFocusPolicy(Qt::NoFocus);
    totals_->setSelectionMode(QAbstractItemView::NoSelection);
    totals_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The bar is hidden but still holds a position, which the link from the table's own bar drives
    // further down.
    totals_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    totals_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    totals_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    totals_->verticalHeader()->setDefaultSectionSize(
        table_->verticalHeader()->defaultSectionSize());
    // Exactly one row and the frame above and below it: with rows of 20 pixels and a frame of 1,
    // that is 22.
    totals_->setFixedHeight(totals_->verticalHeader()->defaultSectionSize() +
                            2 * totals_->frameWidth());
    totals_->horizontalHeader()->setStretchLastSection(true);
    headerLinks_.push_back(
        connect(table_->horizontalHeader(), &QHeaderView::sectionResized, totals_,
                [this](int column, int, int width) { totals_->setColumnWidth(column, width); }));
    connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged,
            totals_->horizontalScrollBar(), &QScrollBar::setValue);
    // The row-number header grows with the number of digits it shows; giving the totals the same
    // width keeps their columns under the table's.
    headerLinks_.push_back(connect(
        table_->verticalHeader(), &QHeaderView::geometriesChanged, totals_,
        [this] { totals_->verticalHeader()->setFixedWidth(table_->verticalHeader()->width()); }));

    auto* openButton = new QPushButton(QStringLiteral("&Open Book..."));
    auto* scenariosButton = new QPushButton(QStringLiteral("&Load Scenarios..."));
    auto* saveButton = new QPushButton(QStringLiteral("&Save as CSV..."));
    auto* copyButton = new QPushButton(QStringLiteral("&Copy"));
    auto* closeButton = new QPushButton(QStringLiteral("Close"));
    auto* top = new QHBoxLayout;
    for (QPushButton* button : {openButton, scenariosButton}) {
        button->setAutoDefault(false);
        top->addWidget(button);
    }
    top->addWidget(riskBox_);
    top->addStretch(1);
    for (QPushButton* button : {saveButton, copyButton, closeButton}) {
        button->setAutoDefault(false);
        top->addWidget(button);
    }
    stopButton_->setAutoDefault(false);
    stopButton_->setEnabled(false);
    progress_->setTextVisible(false);
    // A range of 0 to 0 would make Qt show a busy bar, so an idle window uses 0 to 1 at value 0,
    // which is an empty bar.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    // Room for a long count, so that the bar beside it does not change width as the numbers grow.
    count_->setMinimumWidth(
        count_->fontMetrics().horizontalAdvance(QStringLiteral("100,000 of 100,000 rows")));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(progress_, 1);
    bottom->addWidget(count_);
    bottom->addWidget(stopButton_);
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* chart = new QChart;
    chart->legend()->hide();
    chart->setTitle(QStringLiteral("The book's P&L by scenario"));
    // The view's own first chart is released, not deleted, by setChart.
    QChart* const first = chart_->chart();
    chart_->setChart(chart);
    delete first;
    chart_->setRenderHint(QPainter::Antialiasing);
    chart_->setMinimumHeight(200);
    chart_->setFocusPolicy(Qt::NoFocus);
    chart_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    auto* rowsAndTotals = new QVBoxLayout;
    rowsAndTotals->setSpacing(0);
    rowsAndTotals->addWidget(table_, 1);
    rowsAndTotals->addWidget(totals_);
    layout->addLayout(rowsAndTotals, 3);
    layout->addWidget(chart_, 2);
    layout->addLayout(bottom);
    layout->addWidget(status_);

    connect(openButton, &QPushButton::clicked, this, &BookWindow::chooseBook);
    connect(scenariosButton, &QPushButton::clicked, this, &BookWindow::chooseScenarios);
    connect(saveButton, &QPushButton::clicked, this, &BookWindow::saveCsv);
    connect(copyButton, &QPushButton::clicked, this, &BookWindow::copySelection);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(stopButton_, &QPushButton::clicked, this, &BookWindow::stop);
    // The box and callers of setRiskShown meet in the same slot; see there for how a change comes
    // round exactly once.
    connect(riskBox_, &QCheckBox::toggled, this, &BookWindow::setRiskShown);
    const std::pair<QKeySequence, void (BookWindow::*)()> keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_O), &BookWindow::chooseBook},
        {QKeySequence(Qt::CTRL | Qt::Key_L), &BookWindow::chooseScenarios},
        {QKeySequence(Qt::CTRL | Qt::Key_S), &BookWindow::saveCsv},
    };
    // Copy is not among these shortcuts: eventFilter takes it from the table, and keyPressEvent
    // when the focus is elsewhere.
    for (const auto& [key, slot] : keys) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, slot);
    }
    // The keys go to the rows from the start: arrows, selection, Ctrl+C.
    table_->setFocus();
    // Results are fetched in batches on a timer rather than signalled row by row, so a fast run
    // costs the window at most some 33 updates a second.
    poll_->setInterval(30);
    connect(poll_, &QTimer::timeout, this, &BookWindow::takeDelivered);
    resize(1100, 720);
}

BookWindow::~BookWindow() {
    for (const QMetaObject::Connection& link : headerLinks_) {
        disconnect(link);
    }
}

// Only stores the record. A run uses runRecord_, copied from it when a book or scenario file is
// loaded, so toggling the risk columns later still values with the record of the last load.
void BookWindow::setRecord(const pricer_bond::BondInputs& record) {
    record_ = record;
}

void BookWindow::placeBeside(QWidget& owner) {
    charts::placeBeside(*this, owner);
}

// Joins the lines by file index, so the text follows the book's order whatever the table is sorted
// by and whichever row was valued first.
std::string BookWindow::csv() const {
    if (!complete_) {
        return {};
    }
    std::string text = csvHeader_;
    for (const std::string& lines : rowCsv_) {
        text += lines;
    }
    return text;
}

QString BookWindow::statusText() const {
    return status_->text();
}

QString BookWindow::countText() const {
    return count_->text();
}

// The plain totals; updateChart divides the same numbers by its axis unit before drawing them.
std::vector<double> BookWindow::chartTotals() const {
    return model_->scenarioTotals();
}

void BookWindow::chooseBook() {
    if (const std::optional<QString> path =
            charts::chooseFileToOpen(*this, QStringLiteral("Open Book"))) {
        openBook(*path);
    }
}

void BookWindow::chooseScenarios() {
    if (const std::optional<QString> path =
            charts::chooseFileToOpen(*this, QStringLiteral("Load Scenarios"))) {
        loadScenarios(*path);
    }
}

// Reads and checks everything before it changes any member but the status line, so a file that
// fails leaves the earlier book, and a run under way, as they were.
bool BookWindow::openBook(const QString& path) {
    const OpenedStream file = openToRead(path, *status_);
    if (!file) {
        return false;
    }
    pricer_portfolio::CsvRowReader reader(file.get());
    auto rows = std::make_shared<std::vector<pricer_portfolio::CsvRow>>();
    while (std::optional<pricer_portfolio::CsvRow> row = reader.next()) {
        rows->push_back(std::move(*row));
    }
    // Checked before the empty test: a read that fails at once also gives no rows, and would
    // otherwise be reported as a missing header.
    if (reader.readError() != 0) {
        status_->setText(
            QStringLiteral("Cannot read %1: %2")
                .arg(path, qtText(std::generic_category().message(reader.readError()))));
        return false;
    }
    if (rows->empty()) {
        status_->setText(QStringLiteral("%1: the portfolio has no header row").arg(path));
        return false;
    }
    // Only the header is judged here; a bad data row shows up later in its own error column.
    // startRun relies on this check when it takes the layout without testing it.
    const pricer_portfolio::LayoutOutcome layout =
        pricer_portfolio::layoutOf(rows->front().cells, {});
    if (!layout.layout) {
        status_->setText(QStringLiteral("%1: %2").arg(path, qtText(layout.problem)));
        return false;
    }
    bookPath_ = path;
    book_ = std::move(rows);
    // Freezes the dialog's record for this load and for later runs that only toggle the risk
    // columns.
    runRecord_ = record_;
    startRun();
    return true;
}

// Like openBook, replaces the scenarios only after the whole file has been accepted. It may come
// before any book: the scenarios are then kept, and startRun merely says how many there are.
bool BookWindow::loadScenarios(const QString& path) {
    const OpenedStream file = openToRead(path, *status_);
    if (!file) {
        return false;
    }
    pricer_portfolio::CsvRowReader reader(file.get());
    pricer_scenarios::ScenarioFile read = pricer_scenarios::readScenarios(reader);
    // A read error takes precedence over a problem in the text, since a file cut short can easily
    // look malformed as well.
    if (read.readError != 0 || !read.problem.empty()) {
        status_->setText(QStringLiteral("%1: %2").arg(
            path, qtText(read.readError != 0 ? std::generic_category().message(read.readError)
                                             : read.problem)));
        return false;
    }
    scenarios_ = std::move(read.scenarios);
    scenariosPath_ = path;
    runRecord_ = record_;
    startRun();
    return true;
}

void BookWindow::setRiskShown(bool shown) {
    // When the box differs, changing it emits toggled, which calls this again with the two equal,
    // and that second call starts the run. Starting one here too would value the book twice. A
    // call with the state the box already has simply values the book again.
    if (riskBox_->isChecked() != shown) {
        riskBox_->setChecked(shown);  // comes back here through toggled
        return;
    }
    startRun();
}

// Fills the table with the inputs, resets the counters and the CSV slots, and then hands the job
// to the runner. Replacing run_ is what cuts off an earlier run: takeDelivered reads only the
// current state.
void BookWindow::startRun() {
    if (!book_) {
        if (!scenarios_.empty()) {
            status_->setText(QStringLiteral("%1 scenarios loaded; open a book to value them.")
                                 .arg(scenarios_.size()));
        }
        return;
    }
    const bool risk = riskBox_->isChecked();
    const pricer_portfolio::PortfolioMode mode = bookMode(risk, scenarios_);
    const bool withScenarios = !scenarios_.empty();

    // The rows show at once, their inputs as the book writes them.
    const std::vector<std::string>& header = book_->front().cells;
    // Taken without a test because openBook accepted this same header with the same arguments.
    const pricer_portfolio::PortfolioLayout layout = *pricer_portfolio::layoutOf(header, {}).layout;
    std::vector<std::size_t> inputColumns;
    QStringList inputNames;
    for (std::size_t column = 0; column < header.size(); ++column) {
        // Only the notional and the columns that name a record field are shown as inputs; the id
        // has a place of its own in the position.
        const bool isInput = header[column] == "notional" ||
                             pricer_quantities::recordFieldNamed(header[column]) != nullptr;
        if (isInput) {
            inputColumns.push_back(column);
            inputNames << qtText(header[column]);
        }
    }
    std::vector<BookPosition> positions;
    positions.reserve(book_->size() - 1);
    // Row 0 is the header, so k is also the number of the data row, counted from 1.
    for (std::size_t k = 1; k < book_->size(); ++k) {
        const pricer_portfolio::CsvRow& row = (*book_)[k];
        BookPosition position;
        // A row may have fewer cells than the header; what it lacks shows as empty text.
        const auto cell = [&](std::size_t column) {
            return column < row.cells.size() ? qtText(row.cells[column]) : QString();
        };
        position.id = layout.idColumn ? cell(*layout.idColumn) : QString();
        // A position with no id goes by its row number: a blank id in the first data row shows as
        // "1".
        if (position.id.isEmpty()) {
            position.id = QString::number(k);
        }
        for (const std::size_t column : inputColumns) {
            position.inputs.push_back(cell(column));
        }
        positions.push_back(std::move(position));
    }
    QStringList figureNames;
    // Under scenarios the first column names the scenario and the last is its P&L, and the table
    // shows both elsewhere. Of three columns only the one at index 1 is a figure. The job cuts the
    // base line in the same way, so names and figures line up.
    for (std::size_t c = withScenarios ? 1 : 0; c < mode.columns.size() - (withScenarios ? 1 : 0);
         ++c) {
        figureNames << qtText(mode.columns[c]);
    }
    QStringList scenarioNames;
    for (const pricer_scenarios::Scenario& scenario : scenarios_) {
        scenarioNames << qtText(scenario.name);
    }
    // Read before the model is refilled, then applied again if the column still exists, since
    // another mode or scenario file can change the number of columns.
    const int sortColumn = table_->horizontalHeader()->sortIndicatorSection();
    model_->reset(inputNames, figureNames, scenarioNames, std::move(positions));
    if (sortColumn >= 0 && sortColumn < model_->columnCount()) {
        sorted_->sort(sortColumn, table_->horizontalHeader()->sortIndicatorOrder());
    }
    fitColumns();

    const auto total = static_cast<long long>(book_->size() - 1);
    // One empty slot for each data row; takeDelivered fills them by index, in whatever order they
    // come.
    rowCsv_.assign(static_cast<std::size_t>(total), {});
    csvHeader_ = pricer_portfolio::portfolioCsvHeader(mode);
    delivered_ = 0;
    complete_ = false;
    valuing_ = true;
    stopButton_->setEnabled(true);
    // At least 1, because a book with only a header would give the range 0 to 0, which Qt draws as
    // a busy bar.
    progress_->setRange(0, static_cast<int>(std::max<long long>(total, 1)));
    showProgress(0);
    // Passing the texts in a single arg call means that a percent sign inside a path is not taken
    // for a place marker.
    status_->setText(
        QStringLiteral("Valuing %1%2%3...")
            .arg(bookPath_,
                 withScenarios ? QStringLiteral(" under %1").arg(scenariosPath_) : QString(),
                 risk ? QStringLiteral(" with the risk columns") : QString()));
    chart_->setVisible(withScenarios);
    // Draws the axes with the scenario names at once, before the first row is valued.
    updateChart();

    auto state = std::make_shared<RunState>();
    run_ = state;
    // The job owns or shares everything it uses and captures no pointer to the window, so it
    // touches no widget. Whatever it has to tell goes through the state.
    runner_.run([state, book = book_, record = runRecord_, mode,
                 withScenarios](std::stop_token newerRun) {
        StoredRows source(book, newerRun, state->stop.get_token());
        std::string lines;
        try {
            const pricer_portfolio::PortfolioSummary summary = pricer_portfolio::runPortfolioRows(
                source, record, mode, [] {},
                [&](const pricer_portfolio::PortfolioRow& row,
                    const pricer_portfolio::RowResult& result) {
                    RunState::Delivered delivered{
                        static_cast<int>(row.number - 1), {}, {}, {}, row.notional, {}};
                    // The first line is the unshifted record and the rest are the scenarios in
                    // order. A row that failed as a whole takes the other branch and carries its
                    // message with no figures.
                    if (result.error.empty() && !result.lines.empty()) {
                        const std::vector<pricer_portfolio::OutputCell>& base =
                            result.lines.front();
                        const std::size_t first = withScenarios ? 1 : 0;
                        const std::size_t end = base.size() - (withScenarios ? 1 : 0);
                        for (std::size_t c = first; c < end; ++c) {
                            delivered.figures.push_back(numberOf(base[c]));
                        }
                        QStringList failures;
                        // Starts at 1 to pass over the base line; without scenarios the loop does
                        // not run and the P&L list stays empty.
                        for (std::size_t k = 1; withScenarios && k < result.lines.size(); ++k) {
                            const bool failed =
                                k < result.lineErrors.size() && !result.lineErrors[k].empty();
                            // A failed scenario keeps its place as NaN. Leaving it out would move
                            // the later P&L figures under the wrong scenario names.
                            delivered.pnl.push_back(failed ? none
                                                           : numberOf(result.lines[k].back()));
                            if (failed) {
                                failures << QStringLiteral("scenario %1: %2")
                                                .arg(qtText(std::get<std::string>(
                                                         result.lines[k].front())),
                                                     qtText(result.lineErrors[k]));
                            }
                        }
                        delivered.error = failures.join(QStringLiteral("; "));
                    } else {
                        delivered.error = qtText(result.error);
                    }
                    // The buffer is reused from row to row, and its text is made before the lock
                    // is taken, so the window waits for no more than the push.
                    lines.clear();
                    pricer_portfolio::appendPortfolioCsvLines(lines, mode, row, result);
                    delivered.csv = lines;
                    const std::lock_guard lock(state->mutex);
                    state->pending.push_back(std::move(delivered));
                },
                1,
                [&](long long, std::string_view text) {
                    const std::lock_guard lock(state->mutex);
                    // Counts all warnings but keeps the text of the first alone, which is what the
                    // final status line quotes.
                    if (++state->warnings == 1) {
                        state->firstWarning = text;
                    }
                });
            // This lock ends with the try block. It has to, since the mutex is not recursive and
            // is taken again below to mark the end.
            const std::lock_guard lock(state->mutex);
            state->summary = summary;
        } catch (const std::exception& failure) {
            // Kept as text for finishRun to show, instead of letting the exception leave the job.
            const std::lock_guard lock(state->mutex);
            state->failure = failure.what();
        }
        // Reached after success and after a caught failure alike; without it the timer would go on
        // polling and the window would stay in its valuing state.
        const std::lock_guard lock(state->mutex);
        state->finished = true;
    });
    // Started only once run_ is in place, since takeDelivered stops the timer when there is no
    // run.
    poll_->start();
}

void BookWindow::fitColumns() {
    table_->resizeColumnsToContents();
    // Room for six significant digits with a sign and an exponent.
    const int figureWidth =
        table_->fontMetrics().horizontalAdvance(QStringLiteral("-1.23457e+06")) + 16;
    // Column 0 is the id and the inputs follow: with three inputs the figures begin at column 4.
    const int firstFigure = 1 + model_->inputCount();
    // The last column is left out because it stretches to fill the table. The figures are widened
    // in advance, as their cells are still empty when the columns are fitted.
    for (int column = 1; column + 1 < model_->columnCount(); ++column) {
        const bool figure =
            column >= firstFigure || model_->headerData(column, Qt::Horizontal, Qt::DisplayRole) ==
                                         QStringLiteral("notional");
        if (figure) {
            table_->setColumnWidth(column, std::max(table_->columnWidth(column), figureWidth));
        }
    }
    // Copied outright, because the header link reports only a width that changes, and the totals
    // may need widths the table already had.
    for (int column = 0; column < model_->columnCount(); ++column) {
        totals_->setColumnWidth(column, table_->columnWidth(column));
    }
}

void BookWindow::takeDelivered() {
    if (!run_) {
        poll_->stop();
        return;
    }
    std::vector<RunState::Delivered> taken;
    bool finished = false;
    {
        // The rows and the flag are taken under one lock: if finished is true, the last rows are
        // in this batch. The swap keeps the lock short, and the model is updated after it is
        // released.
        const std::lock_guard lock(run_->mutex);
        taken.swap(run_->pending);
        finished = run_->finished;
    }
    if (!taken.empty()) {
        // One span covers the whole batch: rows 7, 3 and 5 are announced as 3 to 7.
        int first = std::numeric_limits<int>::max();
        int last = -1;
        for (RunState::Delivered& one : taken) {
            first = std::min(first, one.index);
            last = std::max(last, one.index);
            rowCsv_[static_cast<std::size_t>(one.index)] = std::move(one.csv);
            model_->setValues(one.index, std::move(one.figures), std::move(one.pnl),
                              std::move(one.error), one.notional);
        }
        model_->announceValues(first, last);
        delivered_ += static_cast<long long>(taken.size());
        showProgress(delivered_);
        updateChart();
    }
    // Comes after the batch is applied, because finishRun compares delivered_ with the number of
    // rows.
    if (finished) {
        finishRun();
    }
}

void BookWindow::showProgress(long long done) {
    const auto total = static_cast<long long>(rowCsv_.size());
    // With no rows at all the range is 0 to 1, and the value 1 shows the bar as full.
    progress_->setValue(static_cast<int>(total == 0 ? 1 : done));
    count_->setText(QStringLiteral("%1 of %2 rows").arg(countOf(done), countOf(total)));
}

// Reads the run's fields without the lock: takeDelivered saw finished under the mutex, and the job
// writes nothing after setting it.
void BookWindow::finishRun() {
    poll_->stop();
    valuing_ = false;
    stopButton_->setEnabled(false);
    const auto total = static_cast<long long>(rowCsv_.size());
    // Stop pressed after the last row was valued does not count: with 500 of 500 rows in, the run
    // is reported as valued and can be saved.
    const bool stopped = run_->stop.stop_requested() && delivered_ < total;
    // Opens the way for csv and saveCsv. A run that was cut short or ended in a failure leaves it
    // false, so a partial file cannot be written.
    complete_ = !stopped && run_->failure.empty() && delivered_ == total;
    QStringList status;
    if (!run_->failure.empty()) {
        status << QStringLiteral("The run ended early: %1").arg(qtText(run_->failure));
    } else if (stopped) {
        status << QStringLiteral("Stopped: %1 of %2 rows valued")
                      .arg(countOf(delivered_), countOf(total));
    } else {
        status << QStringLiteral("Valued %1 rows in %2 s")
                      .arg(countOf(total),
                           secondsText(std::chrono::steady_clock::now() - run_->started));
    }
    if (run_->summary.failedRows > 0) {
        status << QStringLiteral("%1 failed; their messages are in the error column")
                      .arg(countOf(run_->summary.failedRows));
    }
    if (run_->warnings > 0) {
        status << QStringLiteral("%1 warned of, the first: %2")
                      .arg(countOf(run_->warnings), qtText(run_->firstWarning));
    }
    status_->setText(status.join(QStringLiteral("; ")) + QStringLiteral("."));
    // The sort model does not re-sort by itself, so the rows are put in order once here, now that
    // their figures are in.
    const int sortColumn = table_->horizontalHeader()->sortIndicatorSection();
    if (sortColumn >= 0) {
        sorted_->sort(sortColumn, table_->horizontalHeader()->sortIndicatorOrder());
    }
    updateChart();
    // Emitted last, so that a listener finds isValuing false and the csv ready. It also comes
    // after a run that ended in a failure.
    Q_EMIT valuationFinished();
}

// Rebuilds the series and the axes from the model's totals each time. Without scenarios it leaves
// the chart alone, which startRun has hidden.
void BookWindow::updateChart() {
    QChart* chart = chart_->chart();
    if (scenarios_.empty()) {
        return;
    }
    const std::vector<double> totals = model_->scenarioTotals();
    // The axis in thousands, millions or billions, so that its labels stay short.
    double largest = 0.0;
    for (const double total : totals) {
        // std::max keeps its first argument when the second is NaN, so a total that is not a
        // number does not upset the choice of unit.
        largest = std::max(largest, std::fabs(total));
    }
    const std::pair<double, const char*> units[] = {
        {1e9, "billions"}, {1e6, "millions"}, {1e3, "thousands"}, {1.0, "currency"}};
    // The search stops short of the last entry, so when nothing matches it lands on "currency" and
    // the dereference is valid. A largest total of 2,500,000 picks "millions" and draws a bar of
    // 2.5; 900 stays in currency.
    const auto unit =
        *std::find_if(std::begin(units), std::end(units) - 1,
                      [&](const auto& candidate) { return largest >= candidate.first; });
    auto* set = new QBarSet(QStringLiteral("pnl"));
    for (const double total : totals) {
        *set << total / unit.first;
    }
    chart->removeAllSeries();
    // removeAllSeries deletes the series, but removeAxis only hands the axis back, so it is
    // deleted here; otherwise axes would pile up with each batch.
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    auto* series = new QBarSeries;
    series->append(set);
    // The series and the axis must both belong to the chart before attachAxis can join them.
    chart->addSeries(series);
    auto* categories = new QBarCategoryAxis;
    for (const pricer_scenarios::Scenario& scenario : scenarios_) {
        categories->append(qtText(scenario.name));
    }
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);
    auto* values = new QValueAxis;
    // Starting both ends at zero keeps the base line in view: totals from 2 to 5 give an axis from
    // 0, not from 2.
    double lowest = 0.0;
    double highest = 0.0;
    for (const double total : totals) {
        lowest = std::min(lowest, total / unit.first);
        highest = std::max(highest, total / unit.first);
    }
    // With all totals zero, or none yet, the range would have no height, so it becomes 0 to 1.
    if (lowest == highest) {
        highest = lowest + 1.0;
    }
    values->setRange(lowest, highest);
    values->applyNiceNumbers();
    values->setTitleText(QStringLiteral("P&L (%1)").arg(QLatin1String(unit.second)));
    values->setLabelFormat(QStringLiteral("%.4g"));
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
}

void BookWindow::saveCsv() {
    // Either a run is still going or the last one did not finish whole; the message tells the two
    // apart.
    if (!complete_) {
        status_->setText(valuing_ ? QStringLiteral("Saving waits until every row is valued.")
                                  : QStringLiteral("There is no whole run to save: open a book, "
                                                   "and let every row be valued."));
        return;
    }
    QFileDialog dialog(this, QStringLiteral("Save as CSV"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters({QStringLiteral("CSV files (*.csv)"), QStringLiteral("All files (*)")});
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const QString path = dialog.selectedFiles().constFirst();
    const std::string bytes = csv();
    // Binary mode, so that line ends are written as they stand in the text on any platform.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        std::fopen(QFile::encodeName(path).constData(), "wb"), &std::fclose);
    const bool written =
        file && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // Closed by hand because buffered bytes may fail only when flushed at the close, a result the
    // deleter would drop. release keeps the stream from being closed a second time.
    const bool closed = file && std::fclose(file.release()) == 0;
    status_->setText(written && closed ? QStringLiteral("Saved %1.").arg(path)
                                       : QStringLiteral("Cannot write %1.").arg(path));
}

void BookWindow::copySelection() {
    // The selected cells' rows and columns, as the table shows them in
    // order, with full figures: tab-separated, for a spreadsheet.
    const QModelIndexList selected = table_->selectionModel()->selectedIndexes();
    // Sets put the rows and columns in order and drop repeats. The copy is the full grid they
    // span: selecting row 1, column 2 and row 3, column 5 gives four cells, the two unselected
    // corners included.
    std::set<int> rows;
    std::set<int> columns;
    for (const QModelIndex& index : selected) {
        rows.insert(index.row());
        columns.insert(index.column());
    }
    // With nothing selected, the whole row of the current cell is copied; with no current cell the
    // clipboard is left as it was.
    if (selected.isEmpty()) {
        if (!table_->currentIndex().isValid()) {
            return;
        }
        rows.insert(table_->currentIndex().row());
        for (int column = 0; column < sorted_->columnCount(); ++column) {
            columns.insert(column);
        }
    }
    QStringList lines;
    QStringList header;
    for (const int column : columns) {
        header << sorted_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    lines << header.join(QLatin1Char('\t'));
    for (const int row : rows) {
        // The rows are numbered as the sorted table shows them, while fullText wants the model's
        // own row.
        const int sourceRow = sorted_->mapToSource(sorted_->index(row, 0)).row();
        QStringList cells;
        for (const int column : columns) {
            cells << model_->fullText(sourceRow, column);
        }
        lines << cells.join(QLatin1Char('\t'));
    }
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

void BookWindow::stop() {
    if (valuing_ && run_) {
        // Only a request: the run ends when it next asks StoredRows for a row, and rows already
        // handed out may still arrive. valuing_ stays true until finishRun, which replaces this
        // status text.
        run_->stop.request_stop();
        status_->setText(QStringLiteral("Stopping..."));
    }
}

void BookWindow::sortByCurrentColumn(Qt::SortOrder order) {
    const QModelIndex current = table_->currentIndex();
    if (current.isValid()) {
        // Sorting through the table also moves the header's indicator, which startRun and
        // finishRun read to repeat the user's choice.
        table_->sortByColumn(current.column(), order);
    }
}

// Returning true keeps the key from the table, so Ctrl+Up sorts without also moving the current
// cell. Ctrl must be the sole modifier; other combinations go on to the table.
bool BookWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) {
            copySelection();
            return true;
        }
        if (key->modifiers() == Qt::ControlModifier &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            sortByCurrentColumn(key->key() == Qt::Key_Up ? Qt::AscendingOrder
                                                         : Qt::DescendingOrder);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BookWindow::closeEvent(QCloseEvent* event) {
    // Does not wait for the job; the timer goes on and finishRun still settles the run if the
    // window lives on after closing.
    stop();
    QWidget::closeEvent(event);
}

void BookWindow::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Escape takes two steps during a run: it first asks for a stop, and closes the window
        // only once finishRun has cleared valuing_.
        if (valuing_) {
            stop();
        } else {
            close();
        }
        return;
    }
    QWidget::keyPressEvent(event);
}
