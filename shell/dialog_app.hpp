#pragma once

#include "toolkit/dialog_application.hpp"
#include "version/program_version.hpp"

namespace shell {

// The application object of a dialog program: its start-up opens MainDialog
// modally and the program ends when that dialog closes.
//
//     int main(int argc, char* argv[]) {
//         shell::DialogApp<PricerDialog> application(argc, argv);
//         return application.run();
//     }
template <class MainDialog>
class DialogApp final : public toolkit::DialogApplication {
  public:
    DialogApp(int& argc, char** argv) : toolkit::DialogApplication(argc, argv) {
        // No application name: the toolkit's default applies.
        setApplicationVersion(QString::fromLatin1(programVersionText));
    }

  protected:
    bool initInstance() override {
        toolkit::DialogApplication::initInstance();
        MainDialog dialog;
        setMainWindow(&dialog);
        dialog.exec();
        setMainWindow(nullptr);
        // No event loop of our own: the program ends here.
        return false;
    }
};

}  // namespace shell
