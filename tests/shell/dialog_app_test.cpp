// The application object's start-up, in a program of its own: one
// QApplication per process, and this one is the DialogApp under test.
#include <gtest/gtest.h>

#include <QTimer>

#include "shell/dialog_app.hpp"
#include "tests/toolkit/test_dialog.hpp"
#include "toolkit/system_command.hpp"
#include "version/program_version.hpp"

using shell::DialogApp;
using toolkit::DialogApplication;
using toolkit::TemplateDialog;

namespace {

struct StartUpSeen {
    bool mainWindowWasTheDialog = false;
    bool otherCommandHandled = true;
    int dialogsAlive = 0;
    int dialogsMade = 0;
};

StartUpSeen seen;

// A main dialog that, once open, looks at the application and closes itself
// as a person would, with its Close command.
class SelfClosingDialog final : public TemplateDialog {
  public:
    SelfClosingDialog() : TemplateDialog(testTemplate) {
        ++seen.dialogsAlive;
        ++seen.dialogsMade;
    }
    ~SelfClosingDialog() override { --seen.dialogsAlive; }

  protected:
    bool onInitDialog() override {
        QTimer::singleShot(0, this, [this] {
            DialogApplication* application = DialogApplication::instance();
            seen.mainWindowWasTheDialog = application->mainWindow() == this;
            seen.otherCommandHandled = application->dispatchCommand(0xE145);
            dispatchSystemCommand(toolkit::SystemCommand::close);
        });
        return TemplateDialog::onInitDialog();
    }
};

TEST(DialogApp, RunsTheMainDialogModallyAndEndsWhenItCloses) {
    int argc = 1;
    char name[] = "dialog_app_tests";
    char* argv[] = {name, nullptr};
    DialogApp<SelfClosingDialog> application(argc, argv);
    EXPECT_EQ(application.applicationVersion(), programVersionText);
    EXPECT_EQ(application.run(), 0);
    EXPECT_EQ(seen.dialogsMade, 1);
    EXPECT_EQ(seen.dialogsAlive, 0) << "destroyed before start-up returned";
    EXPECT_TRUE(seen.mainWindowWasTheDialog);
    EXPECT_FALSE(seen.otherCommandHandled);
    EXPECT_EQ(application.mainWindow(), nullptr);
}

}  // namespace
