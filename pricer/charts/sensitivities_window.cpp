/*
 * Shows a bond's partial derivatives and risk figures in two read-only tables, with a status line
 * and a copy as CSV. followRecord() stores a changed record, and startRun() values it on the
 * runner's thread when run_ grants a run. The figures come back by a queued call to finishRun(),
 * which drops those of an outdated generation and otherwise fills the tables, the CSV text and the
 * status. In between, the earlier figures stay in place but pale.
 */
#include "pricer/charts/sensitivities_window.hpp"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <bit>
#include <memory>

#include "charts/window_placement.hpp"
#include "number_text/field_number.hpp"
#include "pricer/bond/coupon_debt.hpp"
#include "pricer/checks/valuation_messages.hpp"
#include "pricer/sensitivities/model_parameters.hpp"

namespace {

// Compares bit for bit, so a NaN equals itself and does not start a new run each time. Both arrays
// must list the same fields in the same order; a field missing here would let followRecord()
// overlook its change.
bool sameBits(const pricer_bond::BondInputs& a, const pricer_bond::BondInputs& b) {
    const double left[] = {a.rho,   a.sigma,           a.eta, a.beta, a.alpha, a.r, a.T, a.X,
                           a.omega, a.paymentsPerYear, a.C};
    const double right[] = {b.rho,   b.sigma,           b.eta, b.beta, b.alpha, b.r, b.T, b.X,
                            b.omega, b.paymentsPerYear, b.C};
    for (std::size_t i = 0; i < std::size(left); ++i) {
        if (std::bit_cast<std::uint64_t>(left[i]) != std::bit_cast<std::uint64_t>(right[i])) {
            return false;
        }
    }
    return true;
}

// Row labels and CSV share one source of names through this: "bond_price,spread_bp" gives two
// labels.
QStringList columnsOf(std::string_view csv) {
    return QString::fromLatin1(csv.data(), static_cast<qsizetype>(csv.size()))
        .split(QLatin1Char(','));
}

// A read-only table that never takes the focus, so the window's keys stay
// the window's.
QTableWidget* figureTable(int rows, const QStringList& columns) {
    auto* table = new QTableWidget(rows, static_cast<int>(columns.size()));
    table->setHorizontalHeaderLabels(columns);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::NoFocus);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideNone);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // As tall as its rows, no taller: the figures are few.
    table->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Each cell gets its item now, because setNumber(), setPale() and finishRun() use item()
    // without a null test.
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(row, column, item);
        }
    }
    return table;
}

void setNumber(QTableWidget& table, int row, int column, double value) {
    table.item(row, column)->setText(QString::fromStdString(number_text::fieldNumberText(value)));
}

}  // namespace

// The row counts come from the same parameter list and column names as the row labels, so a
// parameter or risk figure added there gets its row here without further change.
SensitivitiesWindow::SensitivitiesWindow(QWidget* owner)
    : QWidget(owner, Qt::Window),
      sensitivitiesTable_(figureTable(static_cast<int>(pricer_sensitivities::modelParameterCount),
                                      columnsOf("bond_price,spread_bp,default_probability"))),
      riskTable_(
          figureTable(static_cast<int>(columnsOf(pricer_sensitivities::riskCsvColumns()).size()),
                      {QStringLiteral("value")})),
      status_(new QLabel) {
    setWindowTitle(QStringLiteral("Sensitivities"));
    QStringList parameters;
    for (const pricer_sensitivities::ModelParameter& parameter :
         pricer_sensitivities::modelParameters) {
        parameters << QString::fromLatin1(parameter.name.data(),
                                          static_cast<qsizetype>(parameter.name.size()));
    }
    sensitivitiesTable_->setVerticalHeaderLabels(parameters);
    riskTable_->setVerticalHeaderLabels(columnsOf(pricer_sensitivities::riskCsvColumns()));
    status_->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    auto* tables = new QHBoxLayout;
    auto* derivatives = new QVBoxLayout;
    auto* derivativesLabel = new QLabel(
        QStringLiteral("Partial derivatives at T, per unit of each input, the others fixed:"));
    derivativesLabel->setWordWrap(true);
    derivatives->addWidget(derivativesLabel);
    derivatives->addWidget(sensitivitiesTable_);
    derivatives->addStretch(1);
    auto* risk = new QVBoxLayout;
    auto* riskLabel = new QLabel(QStringLiteral("The bond with principal 100:"));
    riskLabel->setWordWrap(true);
    risk->addWidget(riskLabel);
    risk->addWidget(riskTable_);
    risk->addStretch(1);
    tables->addLayout(derivatives, 3);
    tables->addLayout(risk, 2);
    layout->addLayout(tables, 1);
    auto* conventions = new QLabel(QStringLiteral(
        "Forward-mode automatic differentiation through the valuation. short_rate_dv01 = "
        "(V(r - 1bp) - V(r + 1bp)) / 2; cs01 the same for a parallel zero spread s multiplying "
        "each date's price by exp(-s t); short_rate_duration = -(dV/dr) / V; spread_duration = "
        "-(dV/ds) / V; short_rate_convexity = (d2V/dr2) / V. bond_price is dirty; clean_price "
        "= bond_price - accrued. yield y is compounded paymentsPerYear times a year, "
        "modified_duration = -(1/V) dV/dy, yield_dv01 = -(dV/dy) 1e-4, yield_convexity = (1/V) "
        "d2V/dy2. z_spread_bp is over the model's own default-free curve D(t), not a market "
        "curve. jump_to_default = V - (1 - omega) sum cf D(t)."));
    conventions->setWordWrap(true);
    layout->addWidget(conventions);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(status_, 1);
    auto* copyButton = new QPushButton(QStringLiteral("&Copy as CSV"));
    auto* closeButton = new QPushButton(QStringLiteral("Close"));
    for (QPushButton* button : {copyButton, closeButton}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    connect(copyButton, &QPushButton::clicked, this, &SensitivitiesWindow::copyCsv);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    resize(980, 620);
}

SensitivitiesWindow::~SensitivitiesWindow() = default;

void SensitivitiesWindow::placeBeside(const QWidget& owner) {
    // The namespace is needed: the plain name would find this member function, which takes one
    // argument, and not the free one.
    charts::placeBeside(*this, owner);
}

void SensitivitiesWindow::followRecord(const pricer_bond::BondInputs& record) {
    // The test of hasRecord() matters for the first record: it might equal what record_ holds from
    // the start and would then not be valued.
    if (run_.hasRecord() && sameBits(record, record_)) {
        return;
    }
    record_ = record;
    // run_ has to hear of the change before startRun() asks it for a run.
    run_.recordChanged();
    startRun();
}

std::string SensitivitiesWindow::csv() const {
    return csv_;
}

QString SensitivitiesWindow::statusText() const {
    return status_->text();
}

// Copies what csv_ holds at the moment: the previous figures while a valuation runs, and empty
// text after a refused schedule.
void SensitivitiesWindow::copyCsv() {
    QApplication::clipboard()->setText(QString::fromStdString(csv_));
}

// The tables take no focus, so these keys reach the window. Escape closes it only without a
// modifier; other keys go to the base class.
void SensitivitiesWindow::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copyCsv();
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// A record that arrived while the window was hidden gets its chance here: startRun() passes on
// isVisible(), which is already true when Qt sends this event.
void SensitivitiesWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    startRun();
}

// Takes the palette's disabled or active text colour but leaves the tables enabled; only the
// colour of the items changes.
void SensitivitiesWindow::setPale(bool pale) {
    const QColor colour =
        palette().color(pale ? QPalette::Disabled : QPalette::Active, QPalette::Text);
    for (QTableWidget* table : {sensitivitiesTable_, riskTable_}) {
        for (int row = 0; row < table->rowCount(); ++row) {
            for (int column = 0; column < table->columnCount(); ++column) {
                table->item(row, column)->setForeground(colour);
            }
        }
    }
}

void SensitivitiesWindow::startRun() {
    // With no run granted, nothing on screen changes: the figures keep their colour and the status
    // its text.
    const std::optional<unsigned> started = run_.start(isVisible());
    if (!started) {
        return;
    }
    const unsigned generation = *started;
    // The time is taken from here until finishRun(), so it includes any wait for the thread and
    // for the queued call.
    runStart_ = std::chrono::steady_clock::now();
    setPale(true);
    status_->setText(QStringLiteral("Valuing..."));
    // The record is copied into the job, so a later followRecord() cannot change it in the middle
    // of a valuation.
    runner_.run([this, generation, record = record_](std::stop_token stop) {
        // Shared, so that passing the result on to the queued call copies a pointer and not the
        // figures.
        auto figures = std::make_shared<Figures>();
        // The schedule is checked first because both valuations below expect an accepted one. A
        // refusal is a result too and is posted like the figures.
        if (auto refusal = pricer_checks::scheduleRefusalText(record)) {
            figures->refusal = std::move(refusal);
        } else {
            figures->sensitivities =
                pricer_sensitivities::modelSensitivitiesOfAcceptedSchedule(record, stop);
            if (stop.stop_requested()) {
                return;  // a newer record waits
            }
            figures->risk = pricer_sensitivities::bondRiskOfAcceptedSchedule(record, stop);
        }
        if (stop.stop_requested()) {
            return;
        }
        // Tables and status may be touched only on the window's own thread, hence the queued call.
        QMetaObject::invokeMethod(
            this, [this, generation, figures] { finishRun(generation, *figures); },
            Qt::QueuedConnection);
    });
}

void SensitivitiesWindow::finishRun(unsigned generation, const Figures& figures) {
    if (!run_.finish(generation)) {
        return;  // a newer run is under way and will be shown instead
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - runStart_);
    // Blanks the cells rather than leave another record's figures beside the refusal. They may
    // stay pale, as empty cells show no colour and the next valued record resets it.
    if (figures.refusal) {
        for (QTableWidget* table : {sensitivitiesTable_, riskTable_}) {
            for (int row = 0; row < table->rowCount(); ++row) {
                for (int column = 0; column < table->columnCount(); ++column) {
                    table->item(row, column)->setText(QString());
                }
            }
        }
        csv_.clear();
        status_->setText(QString::fromStdString(*figures.refusal));
        Q_EMIT figuresShown();
        return;
    }
    // Rows follow the order of the parameters, which also gave the row labels; the columns 0, 1
    // and 2 match the header names set in the constructor.
    for (std::size_t k = 0; k < pricer_sensitivities::modelParameterCount; ++k) {
        const pricer_sensitivities::QuantityValues& row = figures.sensitivities.byParameter[k];
        const int at = static_cast<int>(k);
        setNumber(*sensitivitiesTable_, at, 0, row.bondPrice);
        setNumber(*sensitivitiesTable_, at, 1, row.spreadBasisPoints);
        setNumber(*sensitivitiesTable_, at, 2, row.defaultProbability);
    }
    const pricer_sensitivities::BondRisk& risk = figures.risk;
    // Needs one value for each name in riskCsvColumns(), in the same order, since the table's rows
    // and labels were made from those names.
    const auto riskCells = pricer_sensitivities::riskValues(risk);
    for (int row = 0; row < static_cast<int>(riskCells.size()); ++row) {
        setNumber(*riskTable_, row, 0, riskCells[row]);
    }
    setPale(false);
    // Two blocks in one text: the derivatives under their header, then the names of the risk
    // figures and a line with their values.
    csv_ = pricer_sensitivities::sensitivitiesCsvHeader() +
           pricer_sensitivities::sensitivitiesCsvRows(figures.sensitivities) + "\n" +
           std::string(pricer_sensitivities::riskCsvColumns()) + "\n" +
           pricer_sensitivities::riskCsvFields(risk) + "\n";
    QStringList status{QStringLiteral("Valued in %1 ms").arg(took.count())};
    QStringList warnings;
    // The predicate accepts each name, so no message is filtered out. The messages only warn: the
    // figures above are shown all the same.
    for (const std::string& message :
         pricer_checks::outOfRangeMessages(record_, [](std::string_view) { return true; })) {
        warnings << QString::fromStdString(message);
    }
    if (!warnings.isEmpty()) {
        status << QStringLiteral("Outside the model, valued as it stands: ") +
                      warnings.join(QStringLiteral("; "));
    }
    // Joins the parts into sentences, such as "Valued in 12 ms. Outside the model, valued as it
    // stands: ...", with semicolons between several warnings.
    status_->setText(status.join(QStringLiteral(". ")));
    Q_EMIT figuresShown();
}
