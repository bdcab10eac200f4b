#include "pricer/ui/pricer_dialog.hpp"

#include <QProgressBar>
#include <QShortcut>

#include "pricer/charts/term_structure_window.hpp"
#include "pricer/commands/commands.hpp"
#include "pricer/ui/brevant_program.hpp"
#include "pricer/ui/pricer_templates.hpp"
#include "toolkit/message_notifier.hpp"
#include "toolkit/system_command.hpp"

namespace {

constexpr const char* batchFileName = "data.txt";

// setValue alone may only schedule the paint, which the running command would
// hold back until it returns; repaint draws and flushes the bar now.
void showPosition(QProgressBar* bar, int position) {
    if (bar != nullptr) {
        bar->setValue(position);
        bar->repaint();
    }
}

QString refusedLinesMessage(const std::vector<pricer_commands::RefusedBatchLine>& refused) {
    constexpr std::size_t listedAtMost = 5;
    QString message = QStringLiteral("Not valued:");
    for (std::size_t i = 0; i < refused.size() && i < listedAtMost; ++i) {
        message += QStringLiteral("\nLine %1: %2")
                       .arg(refused[i].lineNumber)
                       .arg(QString::fromStdString(refused[i].refusal.message()));
    }
    if (refused.size() > listedAtMost) {
        message += QStringLiteral("\n... and %1 more lines.").arg(refused.size() - listedAtMost);
    }
    return message;
}

}  // namespace

PricerDialog::PricerDialog(QWidget* parent)
    : MainDialogShell(pricerDialogTemplate, brevantProgram(), parent) {
    setFieldMap(bindFieldMap<PricerDialogMembers>(pricerFieldMap, members_));
    auto* termStructureKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
    connect(termStructureKey, &QShortcut::activated, this,
            [this] { dispatchSystemCommand(termStructureCommandId); });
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
    TemplateDialog::showRecord();
    if (termStructureWindow_ != nullptr) {
        termStructureWindow_->followRecord(pricer::creditParamsOf(members_.record));
    }
}

bool PricerDialog::onInitDialog() {
    MainDialogShell::onInitDialog();
    windowMenu().appendItem(termStructureCommandId, QStringLiteral("Term Structure..."));
    return true;
}

void PricerDialog::onSystemCommand(int id) {
    if ((id & SystemCommand::mask) == termStructureCommandId) {
        openTermStructureWindow();
    } else {
        MainDialogShell::onSystemCommand(id);
    }
}

void PricerDialog::openTermStructureWindow() {
    if (termStructureWindow_ == nullptr) {
        termStructureWindow_ = new TermStructureWindow(this);
        termStructureWindow_->setWindowIcon(programIcon());
        termStructureWindow_->placeBeside(*this);
    }
    termStructureWindow_->followRecord(pricer::creditParamsOf(members_.record));
    termStructureWindow_->show();
    termStructureWindow_->raise();
    termStructureWindow_->activateWindow();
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
            MainDialogShell::onCommand(id);
    }
}

void PricerDialog::onFieldChanged(int id) {
    if (id >= PricerControl::rho && id <= PricerControl::C) {
        readAllFields();
        if (termStructureWindow_ != nullptr) {
            termStructureWindow_->followRecord(pricer::creditParamsOf(members_.record));
        }
    }
}

void PricerDialog::runSingleCommand() {
    const std::optional<pricer::ScheduleRefusal> refusal =
        pricer_commands::runSingle(members_.record, members_.report, *this);
    if (refusal) {
        messageNotifier().notify(this, QString::fromStdString(refusal->message()));
    }
}

void PricerDialog::runFromFileCommand() {
    const pricer_commands::BatchOutcome outcome =
        pricer_commands::runFromFile(members_.record, members_.report, *this, batchFileName);
    // Told only after the command has ended, so nothing waits on the box.
    if (outcome.fileError) {
        messageNotifier().notify(this,
                                 QStringLiteral("Could not read \"%1\": %2.")
                                     .arg(QString::fromStdString(outcome.fileError->path.string()),
                                          QString::fromStdString(outcome.fileError->reason)));
    }
    if (!outcome.refusedLines.empty()) {
        messageNotifier().notify(this, refusedLinesMessage(outcome.refusedLines));
    }
}
