// Ondrelle's window, "Ondrelle", built from template 102.
//
// Contract: it holds the four short-rate parameters, the integral and the
// report as its record, and re-reads every field on each edit of r, alpha,
// beta or eta. OK (also Enter, OK being the default button) runs the
// discount-curve tabulation on the window's thread from the record as the
// last edit left it, with the bar as its progress, then shows the whole
// record and sets the bar back to 0; the window stays open. "Zeros" loads
// its preset. Cancel, Escape and the Close command end the dialog. Nothing
// is validated: non-finite results are shown as they come.
#pragma once

#include <string>

#include "commands/progress_sink.hpp"
#include "analytics/short_rate_params.hpp"
#include "discount_sum/ui/discount_sum_field_map.hpp"
#include "shell/main_dialog_shell.hpp"

class DiscountSumDialog final : public MainDialogShell, public commands::ProgressSink {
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

  protected:
    void onCommand(int id) override;
    void onFieldChanged(int id) override;

  private:
    void runTabulation();
    void loadZerosPreset();

    DiscountSumDialogMembers members_;
};
