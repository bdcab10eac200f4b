/*
 * Connects the dialog's controls to the tabulation and to an optional chart window. Edits are read
 * into members_ as they happen, OK runs on that record with the dialog itself as progress sink,
 * and the parameters of the last run are kept for the chart. The run blocks the window's thread,
 * so progress has to be painted directly.
 */
#include "discount_sum/ui/discount_sum_dialog.hpp"

#include <QProgressBar>
#include <QShortcut>

#include "discount_sum/charts/curve_chart_window.hpp"
#include "discount_sum/commands/run_tabulation.hpp"
#include "discount_sum/engine/discount_curve.hpp"
#include "discount_sum/ui/discount_sum_templates.hpp"
#include "discount_sum/ui/ondrelle_program.hpp"
#include "toolkit/system_command.hpp"

DiscountSumDialog::DiscountSumDialog(QWidget* parent)
    : shell::MainDialogShell(discountSumDialogTemplate, ondrelleProgram(), parent) {
    setFieldMap(toolkit::bindFieldMap<DiscountSumDialogMembers>(discountSumFieldMap, members_));
    auto* curveChartKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), this);
    // The shortcut goes through the system command dispatch, so key and menu item share one path.
    connect(curveChartKey, &QShortcut::activated, this,
            [this] { dispatchSystemCommand(curveChartCommandId); });
}

DiscountSumDialog::~DiscountSumDialog() {
    members_.report.clear();
    // setOuterPosition tests for this null and then does nothing.
    members_.bar = nullptr;
}

void DiscountSumDialog::setOuterPosition(int position) {
    QProgressBar* bar = members_.bar;
    // The run sets the position 50,000 times, of which only 100 change it:
    // draw those at once and skip the rest.
    if (bar == nullptr || bar->value() == position) {
        return;
    }
    bar->setValue(position);
    // setValue only schedules a paint, which the blocking run would hold
    // back until it returns.
    bar->repaint();
}

void DiscountSumDialog::showRecord() {
    // The base class must be named: an unqualified call would call this function again without
    // end.
    toolkit::TemplateDialog::showRecord();
}

void DiscountSumDialog::onCommand(int id) {
    switch (id) {
        case DiscountSumControl::ok:
            runTabulation();
            break;
        case DiscountSumControl::zeros:
            loadZerosPreset();
            break;
        default:
            shell::MainDialogShell::onCommand(id);
    }
}

void DiscountSumDialog::onFieldChanged(int id) {
    // The ids from r to eta must stay consecutive for this range test. Reading the fields at each
    // edit is what lets OK run without reading them again.
    if (id >= DiscountSumControl::r && id <= DiscountSumControl::eta) {
        readAllFields();
    }
}

void DiscountSumDialog::runTabulation() {
    // No re-read: the record is what the last edit left in it.
    discount_sum_commands::runTabulation(members_.params, members_.integral, members_.report,
                                         *this);
    // Kept even when no chart window exists, so that one opened later can draw this run. It is a
    // copy, which later edits and the preset leave alone.
    lastRun_ = members_.params;
    if (curveChartWindow_ != nullptr) {
        curveChartWindow_->showCurvesOf(*lastRun_);
    }
}

bool DiscountSumDialog::onInitDialog() {
    shell::MainDialogShell::onInitDialog();
    windowMenu().appendItem(curveChartCommandId, QStringLiteral("Curve Chart..."));
    return true;
}

void DiscountSumDialog::onSystemCommand(int id) {
    // The id is compared under the mask, so curveChartCommandId must have no bits outside it or it
    // would never match.
    if ((id & toolkit::SystemCommand::mask) == curveChartCommandId) {
        openCurveChartWindow();
    } else {
        shell::MainDialogShell::onSystemCommand(id);
    }
}

void DiscountSumDialog::openCurveChartWindow() {
    // A new window starts with the curves of the last run, if there was one; an existing window is
    // only brought to the front.
    if (curveChartWindow_ == nullptr) {
        curveChartWindow_ = new CurveChartWindow(this);
        curveChartWindow_->setWindowIcon(programIcon());
        curveChartWindow_->placeBeside(*this);
        if (lastRun_) {
            curveChartWindow_->showCurvesOf(*lastRun_);
        }
    }
    curveChartWindow_->show();
    curveChartWindow_->raise();
    curveChartWindow_->activateWindow();
}

void DiscountSumDialog::loadZerosPreset() {
    // Only the parameters change here: the integral and report remain those of the last run until
    // the next OK.
    members_.params = discount_sum::withZerosPreset(members_.params);
    showRecord();
}
