/*
 * Runs the pricer's main dialog: its two commands, its record and the two chart windows that
 * follow the record. A command works on copies of the record and report; what it shows comes back
 * through CommandProgress as frames, which showFrame applies to members_, and the finished copies
 * replace members_ at the end. Changes to the record reach the chart windows through
 * followRecordInWindows, either by way of showRecord or directly after an edit. Messages to the
 * user wait until the command has ended.
 */
#include "pricer/ui/pricer_dialog.hpp"

#include <QProgressBar>
#include <QShortcut>

#include "pricer/charts/sensitivities_window.hpp"
#include "pricer/charts/term_structure_window.hpp"
#include "pricer/checks/valuation_messages.hpp"
#include "pricer/commands/commands.hpp"
#include "pricer/ui/brevant_program.hpp"
#include "pricer/ui/pricer_templates.hpp"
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

// Lists at most five refusals so that a long batch cannot outgrow the message box: eight refused
// lines give five entries and "... and 3 more lines."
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

}  // namespace

PricerDialog::PricerDialog(QWidget* parent)
    : shell::MainDialogShell(pricerDialogTemplate, brevantProgram(), parent) {
    setFieldMap(toolkit::bindFieldMap<PricerDialogMembers>(pricerFieldMap, members_));
    // The shortcuts send the same ids as the menu items added in onInitDialog, so key and menu
    // both arrive at onSystemCommand and open the window the same way.
    auto* termStructureKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
    connect(termStructureKey, &QShortcut::activated, this,
            [this] { dispatchSystemCommand(termStructureCommandId); });
    auto* sensitivitiesKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    connect(sensitivitiesKey, &QShortcut::activated, this,
            [this] { dispatchSystemCommand(sensitivitiesCommandId); });
}

// This body runs before the base class destructors. With the bars set to null, a position set
// during the rest of the teardown finds nothing to write to in showPosition.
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

// Adds the chart windows to the base's showing, so fitted values and command frames, which both
// end here, move the charts as well.
void PricerDialog::showRecord() {
    toolkit::TemplateDialog::showRecord();
    followRecordInWindows();
}

void PricerDialog::followRecordInWindows() {
    // A window is skipped while its pointer is null, as it is before its first opening; opening it
    // passes the current record then.
    if (termStructureWindow_ != nullptr) {
        termStructureWindow_->followRecord(pricer_bond::creditParamsOf(members_.record));
    }
    if (sensitivitiesWindow_ != nullptr) {
        sensitivitiesWindow_->followRecord(members_.record);
    }
}

bool PricerDialog::onInitDialog() {
    shell::MainDialogShell::onInitDialog();
    windowMenu().appendItem(termStructureCommandId, QStringLiteral("Term Structure..."));
    windowMenu().appendItem(sensitivitiesCommandId, QStringLiteral("Sensitivities..."));
    return true;
}

void PricerDialog::onSystemCommand(int id) {
    // The comparison ignores bits outside the mask, so the two command ids must have none there or
    // they would never match. The base receives the id unmasked.
    if ((id & toolkit::SystemCommand::mask) == termStructureCommandId) {
        openTermStructureWindow();
    } else if ((id & toolkit::SystemCommand::mask) == sensitivitiesCommandId) {
        openSensitivitiesWindow();
    } else {
        shell::MainDialogShell::onSystemCommand(id);
    }
}

void PricerDialog::openTermStructureWindow() {
    // The window is made once and reused. Placing it only here leaves it where the user has since
    // moved it, and connecting only here keeps one choice of fitted values from being applied once
    // per opening.
    if (termStructureWindow_ == nullptr) {
        termStructureWindow_ = new TermStructureWindow(this);
        termStructureWindow_->setWindowIcon(programIcon());
        termStructureWindow_->placeBeside(*this);
        connect(termStructureWindow_, &TermStructureWindow::fittedValuesChosen, this,
                [this](const FittedValues& fitted) { useFittedValues(fitted); });
    }
    // The record is passed before the window is shown, so it does not come up with an outdated
    // one.
    termStructureWindow_->followRecord(pricer_bond::creditParamsOf(members_.record));
    termStructureWindow_->show();
    termStructureWindow_->raise();
    termStructureWindow_->activateWindow();
}

void PricerDialog::openSensitivitiesWindow() {
    // Made once and reused like the term structure window, but without a connection back: nothing
    // here takes values from it.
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

void PricerDialog::useFittedValues(const FittedValues& fitted) {
    // Copies only the fields that were fitted, so the rest of the dialog's record stands even
    // where fitted.record differs. The arrow binds before .*, so field->member is the pointer to
    // member applied to both records.
    for (const pricer_calibration::ImpliedField* field : fitted.fields) {
        members_.record.*field->member = fitted.record.*field->member;
    }
    showRecord();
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
    // The range test relies on the ids from rho to C being consecutive; a field with an id outside
    // it would not update the charts. The charts are told directly, without showRecord, because
    // the fields already hold what was typed.
    if (id >= PricerControl::rho && id <= PricerControl::C) {
        readAllFields();
        followRecordInWindows();
    }
}

// Runs steps on copies, so the command's thread never touches members_. progress refers to those
// copies and must be given the same two objects as steps, declared before it. Returns false when
// the window was closed, and members_ is then left as the last frame set it.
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
    // Takes over the final state, including anything the command changed after its last
    // showRecord, which no frame carried.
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
    // A frame with bar moves alone leaves record and report as they are. Otherwise the report text
    // either starts the report anew or adds to it: "a" replacing and then "b" extending gives
    // "ab", so frames must be applied in the order taken.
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
    std::optional<pricer_bond::ScheduleRefusal> refusal;
    // The lambda writes refusal by reference from the command's run, and it is read only after
    // runCommand has returned. If the window was closed, the refusal is not told.
    const bool finished =
        runCommand([&refusal](pricer_commands::PricerRecord& record, std::string& report,
                              analytics::ProgressSink& sink, std::stop_token stop) {
            refusal = pricer_commands::runSingle(record, report, sink, stop);
        });
    if (finished && refusal) {
        toolkit::messageNotifier().notify(
            this, QString::fromStdString(pricer_checks::scheduleRefusalMessage(*refusal)));
    }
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
    // Told only after the command has ended, so nothing waits on the box.
    if (outcome.fileError) {
        toolkit::messageNotifier().notify(
            this, QStringLiteral("Could not read \"%1\": %2.")
                      .arg(QString::fromStdString(outcome.fileError->path.string()),
                           QString::fromStdString(outcome.fileError->reason)));
    }
    // Tested apart from the file error, so one run can bring up both messages, the file error
    // first.
    if (!outcome.refusedLines.empty()) {
        toolkit::messageNotifier().notify(this, refusedLinesMessage(outcome.refusedLines));
    }
}
