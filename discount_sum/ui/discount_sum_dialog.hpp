// Ondrelle's window, "Ondrelle", built from template 102.
//
// Contract: it holds the four short-rate parameters, the integral and the
// report as its record, and re-reads every field on each edit of r, alpha,
// beta or eta. OK (also Enter, OK being the default button) runs the
// discount-curve tabulation on the window's thread from the record as the
// last edit left it, with the bar as its progress, then shows the whole
// record and sets the bar back to 0; the window stays open. "Zeros" loads
// its preset. Cancel, Escape and the Close command end the dialog. Nothing
// is validated: non-finite results are shown as they come. "Curve Chart..."
// in the window menu, or Ctrl+T, opens the curve chart, redrawn at each OK.
#pragma once

#include <optional>
#include <string>

#include "analytics/progress_observer.hpp"
#include "analytics/short_rate_params.hpp"
#include "discount_sum/ui/discount_sum_field_map.hpp"
#include "shell/main_dialog_shell.hpp"

class CurveChartWindow;

// The window-menu entry below the About entry, also Ctrl+T: a system
// command whose id is clear of the About entry's 16 to 31.
inline constexpr int curveChartCommandId = 0x0020;

class DiscountSumDialog final : public shell::MainDialogShell, public analytics::ProgressSink {
    Q_OBJECT
  public:
    explicit DiscountSumDialog(QWidget* parent = nullptr);
    ~DiscountSumDialog() override;

    const analytics::ShortRateParams& params() const { return members_.params; }
    double integral() const { return members_.integral; }
    const std::string& report() const { return members_.report; }

    // The bar, control 1006, drawn at once: the run blocks the window.
    void setOuterPosition(int position) override;
    // The tabulation has no inner indicator.
    void setInnerPosition(int) override {}
    void showRecord() override;

    // The curve-chart window once it has been opened, else nullptr.
    CurveChartWindow* curveChartWindow() const { return curveChartWindow_; }

  protected:
    void onCommand(int id) override;
    void onFieldChanged(int id) override;
    bool onInitDialog() override;
    void onSystemCommand(int id) override;

  private:
    void openCurveChartWindow();
    void runTabulation();
    void loadZerosPreset();

    DiscountSumDialogMembers members_;
    CurveChartWindow* curveChartWindow_ = nullptr;
    // The record of the last OK, which the chart window draws on opening.
    std::optional<analytics::ShortRateParams> lastRun_;
};
