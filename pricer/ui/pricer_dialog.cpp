#include "pricer/ui/pricer_dialog.hpp"

#include <QProgressBar>
#include <QShortcut>
#include <map>

#include "pricer/charts/book_window.hpp"
#include "pricer/charts/sensitivities_window.hpp"
#include "pricer/charts/term_structure_window.hpp"
#include "pricer/checks/findings.hpp"
#include "pricer/checks/valuation_messages.hpp"
#include "pricer/commands/commands.hpp"
#include "pricer/ui/brevant_program.hpp"
#include "pricer/ui/pricer_templates.hpp"
#include "toolkit/field_tip.hpp"
#include "toolkit/message_notifier.hpp"
#include "toolkit/system_command.hpp"
#include "toolkit/window_command.hpp"

namespace {

constexpr const char* batchFileName = "data.txt";

// The paint follows at the window's next frame.
void showPosition(QProgressBar* bar, int position) {
    if (bar != nullptr) {
        bar->setValue(position);
    }
}

QString refusedLinesMessage(const std::vector<pricer_commands::RefusedBatchLine>& refused) {
    constexpr std::size_t listedAtMost = 5;
    QString message = QStringLiteral("Not valued:");
    for (std::size_t i = 0; i < refused.size() && i < listedAtMost; ++i) {
        message += QStringLiteral("\nLine %1: %2")
                       .arg(refused[i].lineNumber)
                       .arg(QString::fromStdString(
                           pricer_checks::scheduleRefusalMessage(refused[i].refusal)));
    }
    if (refused.size() > listedAtMost) {
        message += QStringLiteral("\n... and %1 more lines.").arg(refused.size() - listedAtMost);
    }
    return message;
}

// The field a finding is of: its input's, T's for the payment grid, P's for
// what the valuation's results show.
struct FieldOfInput {
    std::string_view name;
    int control;
};
constexpr FieldOfInput inputFields[] = {
    {"rho", PricerControl::rho},     {"sigma", PricerControl::sigma},
    {"eta", PricerControl::eta},     {"beta", PricerControl::beta},
    {"alpha", PricerControl::alpha}, {"r", PricerControl::r},
    {"T", PricerControl::T},         {"X", PricerControl::X},
    {"omega", PricerControl::omega}, {"paymentsPerYear", PricerControl::paymentsPerYear},
    {"C", PricerControl::C},
};

int controlOf(const pricer_checks::Finding& finding) {
    using Kind = pricer_checks::Finding::Kind;
    switch (finding.kind) {
        case Kind::outsideModel:
            for (const FieldOfInput& field : inputFields) {
                if (field.name == finding.field) {
                    return field.control;
                }
            }
            return PricerControl::P;
        case Kind::offPaymentGrid:
            return PricerControl::T;
        default:
            return PricerControl::P;
    }
}

}  // namespace

PricerDialog::PricerDialog(QWidget* parent)
    : shell::MainDialogShell(pricerDialogTemplate, brevantProgram(), parent),
      findingsTip_(new toolkit::FieldTip(this)) {
    setFieldMap(toolkit::bindFieldMap<PricerDialogMembers>(pricerFieldMap, members_));
    auto* termStructureKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
    connect(termStructureKey, &QShortcut::activated, this,
            [this] { dispatchSystemCommand(termStructureCommandId); });
    auto* sensitivitiesKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    connect(sensitivitiesKey, &QShortcut::activated, this,
            [this] { dispatchSystemCommand(sensitivitiesCommandId); });
    auto* bookKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_B), this);
    connect(bookKey, &QShortcut::activated, this, [this] { dispatchSystemCommand(bookCommandId); });
}

PricerDialog::~PricerDialog() {
    members_.outerBar = nullptr;
    members_.innerBar = nullptr;
    members_.report.clear();
}

void PricerDialog::setOuterPosition(int position) {
    showPosition(members_.outerBar, position);
}

void PricerDialog::setInnerPosition(int position) {
    showPosition(members_.innerBar, position);
}

void PricerDialog::showRecord() {
    toolkit::TemplateDialog::showRecord();
    followRecordInWindows();
}

void PricerDialog::followRecordInWindows() {
    if (termStructureWindow_ != nullptr) {
        termStructureWindow_->followRecord(pricer_bond::creditParamsOf(members_.record));
    }
    if (sensitivitiesWindow_ != nullptr) {
        sensitivitiesWindow_->followRecord(members_.record);
    }
    if (bookWindow_ != nullptr) {
        bookWindow_->setRecord(members_.record);
    }
}

bool PricerDialog::onInitDialog() {
    shell::MainDialogShell::onInitDialog();
    windowMenu().appendItem(termStructureCommandId, QStringLiteral("Term Structure..."));
    windowMenu().appendItem(sensitivitiesCommandId, QStringLiteral("Sensitivities..."));
    windowMenu().appendItem(bookCommandId, QStringLiteral("Book..."));
    return true;
}

void PricerDialog::onSystemCommand(int id) {
    if ((id & toolkit::SystemCommand::mask) == termStructureCommandId) {
        openTermStructureWindow();
    } else if ((id & toolkit::SystemCommand::mask) == sensitivitiesCommandId) {
        openSensitivitiesWindow();
    } else if ((id & toolkit::SystemCommand::mask) == bookCommandId) {
        openBookWindow();
    } else {
        shell::MainDialogShell::onSystemCommand(id);
    }
}

void PricerDialog::openTermStructureWindow() {
    if (termStructureWindow_ == nullptr) {
        termStructureWindow_ = new TermStructureWindow(this);
        termStructureWindow_->setWindowIcon(programIcon());
        termStructureWindow_->placeBeside(*this);
        connect(termStructureWindow_, &TermStructureWindow::fittedValuesChosen, this,
                [this](const FittedValues& fitted) { useFittedValues(fitted); });
    }
    termStructureWindow_->followRecord(pricer_bond::creditParamsOf(members_.record));
    termStructureWindow_->show();
    termStructureWindow_->raise();
    termStructureWindow_->activateWindow();
}

void PricerDialog::openSensitivitiesWindow() {
    if (sensitivitiesWindow_ == nullptr) {
        sensitivitiesWindow_ = new SensitivitiesWindow(this);
        sensitivitiesWindow_->setWindowIcon(programIcon());
        sensitivitiesWindow_->placeBeside(*this);
    }
    sensitivitiesWindow_->followRecord(members_.record);
    sensitivitiesWindow_->show();
    sensitivitiesWindow_->raise();
    sensitivitiesWindow_->activateWindow();
}

void PricerDialog::openBookWindow() {
    if (bookWindow_ == nullptr) {
        bookWindow_ = new BookWindow(this);
        bookWindow_->setWindowIcon(programIcon());
        bookWindow_->placeBeside(*this);
    }
    bookWindow_->setRecord(members_.record);
    bookWindow_->show();
    bookWindow_->raise();
    bookWindow_->activateWindow();
}

void PricerDialog::useFittedValues(const FittedValues& fitted) {
    for (const pricer_calibration::ImpliedField* field : fitted.fields) {
        members_.record.*field->member = fitted.record.*field->member;
    }
    showRecord();
    showFindings(pricer_checks::recordInputFindings(members_.record), PricerControl::X, false);
}

void PricerDialog::onCommand(int id) {
    switch (id) {
        case PricerControl::runSingle:
            runSingleCommand();
            break;
        case PricerControl::runFromFile:
            runFromFileCommand();
            break;
        default:
            shell::MainDialogShell::onCommand(id);
    }
}

void PricerDialog::onFieldChanged(int id) {
    if (id >= PricerControl::rho && id <= PricerControl::C) {
        const bool read = readAllFields();
        // The balloon that says a field holds no number comes first.
        showFindings(pricer_checks::recordInputFindings(members_.record), id, false);
        if (!read) {
            findingsTip_->hide();
        }
        followRecordInWindows();
    }
}

void PricerDialog::showFindings(const std::vector<pricer_checks::Finding>& findings,
                                int nearControl, bool always) {
    std::map<int, QStringList> byControl;
    std::vector<std::string> words;
    QStringList lines;
    int first = 0;
    for (const pricer_checks::Finding& finding : findings) {
        // A refused schedule is told in a message box of its own.
        if (finding.kind == pricer_checks::Finding::Kind::refused) {
            continue;
        }
        const int control = controlOf(finding);
        first = first == 0 ? control : first;
        const QString line = QString::fromStdString(finding.message);
        byControl[control] << line;
        lines << line;
        words.push_back(finding.message);
    }
    for (const FieldOfInput& field : inputFields) {
        control(field.control)->setToolTip(byControl[field.control].join(QLatin1Char('\n')));
    }
    for (const int id : {PricerControl::P, PricerControl::d}) {
        control(id)->setToolTip(byControl[PricerControl::P].join(QLatin1Char('\n')));
    }
    const bool changed = words != shownFindings_;
    shownFindings_ = std::move(words);
    if (lines.isEmpty()) {
        findingsTip_->hide();
    } else if (changed || always) {
        const int near = byControl.count(nearControl) != 0 ? nearControl : first;
        findingsTip_->showFor(control(near), lines.join(QLatin1Char('\n')));
    }
}

bool PricerDialog::runCommand(const CommandSteps& steps) {
    pricer_commands::PricerRecord record = members_.record;
    std::string report = members_.report;
    CommandProgress progress(record, report);
    std::stop_source stop;
    const toolkit::WindowCommandEnd end = toolkit::runWindowCommand(
        *this, [&] { steps(record, report, progress, stop.get_token()); },
        [&] { showFrame(progress.takeFrame()); }, [&] { stop.request_stop(); });
    if (end == toolkit::WindowCommandEnd::closed) {
        return false;
    }
    members_.record = record;
    members_.report = std::move(report);
    return true;
}

void PricerDialog::showFrame(CommandProgress::Frame frame) {
    // A bar repaints itself at each new position; within a frame only the
    // last one is seen, so they are painted once, after the frame.
    QWidget* const bars[] = {members_.outerBar, members_.innerBar};
    for (QWidget* bar : bars) {
        if (bar != nullptr) {
            bar->setUpdatesEnabled(false);
        }
    }
    for (const CommandProgress::BarMove& move : frame.barMoves) {
        if (move.bar == CommandProgress::Bar::outer) {
            setOuterPosition(move.position);
        } else {
            setInnerPosition(move.position);
        }
    }
    for (QWidget* bar : bars) {
        if (bar != nullptr) {
            bar->setUpdatesEnabled(true);
        }
    }
    if (frame.record) {
        members_.record = *frame.record;
        if (frame.reportReplaced) {
            members_.report = std::move(frame.reportText);
        } else {
            members_.report += frame.reportText;
        }
        showRecord();
    }
}

void PricerDialog::runSingleCommand() {
    pricer_bond::CouponDebtOutcome outcome;
    const bool finished = runCommand([&outcome](pricer_commands::PricerRecord& record,
                                                std::string& report, analytics::ProgressSink& sink,
                                                std::stop_token stop) {
        outcome.refusal = pricer_commands::runSingle(record, report, sink, stop, &outcome.value);
    });
    if (!finished) {
        return;
    }
    if (outcome.refusal) {
        toolkit::messageNotifier().notify(
            this, QString::fromStdString(pricer_checks::scheduleRefusalMessage(*outcome.refusal)));
        return;
    }
    showFindings(pricer_checks::recordFindings(members_.record, outcome), PricerControl::P, true);
}

void PricerDialog::runFromFileCommand() {
    pricer_commands::BatchOutcome outcome;
    const bool finished =
        runCommand([&outcome](pricer_commands::PricerRecord& record, std::string& report,
                              analytics::ProgressSink& sink, std::stop_token stop) {
            outcome = pricer_commands::runFromFile(record, report, sink, batchFileName,
                                                   pricer_batch::engineBatchValuation(), stop);
        });
    if (!finished) {
        return;
    }
    showFindings(pricer_checks::recordInputFindings(members_.record), PricerControl::T, false);
    // Told only after the command has ended, so nothing waits on the box.
    if (outcome.fileError) {
        toolkit::messageNotifier().notify(
            this, QStringLiteral("Could not read \"%1\": %2.")
                      .arg(QString::fromStdString(outcome.fileError->path.string()),
                           QString::fromStdString(outcome.fileError->reason)));
    }
    if (!outcome.refusedLines.empty()) {
        toolkit::messageNotifier().notify(this, refusedLinesMessage(outcome.refusedLines));
    }
}
