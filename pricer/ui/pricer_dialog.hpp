#pragma once

#include <string>

#include "commands/progress_sink.hpp"
#include "pricer/engine/pricer_record.hpp"
#include "pricer/ui/pricer_field_map.hpp"
#include "shell/main_dialog_shell.hpp"

// Brevant's window, "Tarnel + Quorvin/Dessamy", built from template 102. It
// holds the pricer's record, re-reads every field on each edit of an input
// field, and hands the record, its report text and itself as the progress
// sink to "Run Single" and "Run from File" ("data.txt" in the current
// directory). Both commands run on the window's thread; the bars are
// repainted at once at every position they set.
class PricerDialog final : public MainDialogShell, public commands::ProgressSink {
    Q_OBJECT
  public:
    explicit PricerDialog(QWidget* parent = nullptr);
    ~PricerDialog() override;

    const pricer::PricerRecord& record() const { return members_.record; }
    const std::string& report() const { return members_.report; }

    void setOuterPosition(int position) override;
    void setInnerPosition(int position) override;
    // All sixteen entries of the field map, in map order.
    void showRecord() override;

  protected:
    void onCommand(int id) override;
    void onFieldChanged(int id) override;

  private:
    void runSingleCommand();
    void runFromFileCommand();

    PricerDialogMembers members_;
};
