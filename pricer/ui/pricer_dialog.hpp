#pragma once

#include <functional>
#include <stop_token>
#include <string>

#include "analytics/progress_observer.hpp"
#include "pricer/commands/pricer_record.hpp"
#include "pricer/ui/command_progress.hpp"
#include "pricer/ui/pricer_field_map.hpp"
#include "shell/main_dialog_shell.hpp"

class SensitivitiesWindow;
class TermStructureWindow;
struct FittedValues;

// The window-menu entry below the About entry, also Ctrl+T: a system
// command whose id is clear of the About entry's 16 to 31.
inline constexpr int termStructureCommandId = 0x0020;
// The entry below it, also Ctrl+R: the sensitivities window.
inline constexpr int sensitivitiesCommandId = 0x0030;

// Brevant's window, "Tarnel + Quorvin/Dessamy", built from template 102. It
// holds the pricer's record, re-reads every field on each edit of an input
// field, and hands the record, its report text and itself as the progress
// sink to "Run Single" and "Run from File" ("data.txt" in the current
// directory). A command runs on a thread of its own on a copy of the record
// and report: the window keeps repainting, takes the command's progress about
// 60 times a second (every bar position, the last record shown), ends with
// the command's record and report, and can be closed at any time, which
// stops the command. No other input is taken while a command runs.
// "Term Structure..." in the window menu, or Ctrl+T, opens the term-structure
// window, which follows the record; "Sensitivities..." or Ctrl+R the
// sensitivities window, which follows it too.
class PricerDialog final : public shell::MainDialogShell, public analytics::ProgressSink {
    Q_OBJECT
  public:
    explicit PricerDialog(QWidget* parent = nullptr);
    ~PricerDialog() override;

    const pricer_commands::PricerRecord& record() const { return members_.record; }
    const std::string& report() const { return members_.report; }

    void setOuterPosition(int position) override;
    void setInnerPosition(int position) override;
    // All sixteen entries of the field map, in map order.
    void showRecord() override;

    // The term-structure window once it has been opened, else nullptr.
    TermStructureWindow* termStructureWindow() const { return termStructureWindow_; }
    // The sensitivities window once it has been opened, else nullptr.
    SensitivitiesWindow* sensitivitiesWindow() const { return sensitivitiesWindow_; }

  protected:
    void onCommand(int id) override;
    void onFieldChanged(int id) override;
    bool onInitDialog() override;
    void onSystemCommand(int id) override;

  private:
    void openTermStructureWindow();
    void openSensitivitiesWindow();
    // The windows that follow the record are handed it.
    void followRecordInWindows();
    // "Use Fitted Values" in the term-structure window: its fields into the record.
    void useFittedValues(const FittedValues& fitted);
    using CommandSteps = std::function<void(pricer_commands::PricerRecord&, std::string&,
                                            analytics::ProgressSink&, std::stop_token)>;

    void runSingleCommand();
    void runFromFileCommand();
    // False when the window was closed during the command.
    bool runCommand(const CommandSteps& steps);
    void showFrame(CommandProgress::Frame frame);

    PricerDialogMembers members_;
    TermStructureWindow* termStructureWindow_ = nullptr;
    SensitivitiesWindow* sensitivitiesWindow_ = nullptr;
};
