#pragma once

#include "toolkit/dialog_application.hpp"
#include "version/program_version.hpp"

// The application object of a dialog program: its start-up opens MainDialog
// modally and the program ends when that dialog closes.
//
//     int main(int argc, char* argv[]) {
//         DialogApp<PricerDialog> application(argc, argv);
//         return application.run();
//     }
template <class MainDialog>
class DialogApp final : public DialogApplication {
  public:
    DialogApp(int& argc, char** argv) : DialogApplication(argc, argv) {
        // No application name: the toolkit's default applies.
        setApplicationVersion(QString::fromLatin1(programVersionText));
    }

  protected:
    bool initInstance() override {
        DialogApplication::initInstance();
        MainDialog dialog;
        setMainWindow(&dialog);
        dialog.exec();
        setMainWindow(nullptr);
        // No event loop of our own: the program ends here.
        return false;
    }
};
