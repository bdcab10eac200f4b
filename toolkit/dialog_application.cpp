/*
 * Supplies the defaults of the application object: start-up succeeds, so run enters the event
 * loop, and the base command map leaves every id unhandled.
 */
#include "toolkit/dialog_application.hpp"

namespace toolkit {

DialogApplication::DialogApplication(int& argc, char** argv) : QApplication(argc, argv) {}

DialogApplication* DialogApplication::instance() {
    // Null when the running application is of another class.
    return qobject_cast<DialogApplication*>(QCoreApplication::instance());
}

int DialogApplication::run() {
    if (initInstance()) {
        return exec();
    }
    return 0;
}

bool DialogApplication::initInstance() {
    return true;
}

bool DialogApplication::dispatchCommand(int id) {
    return onCommand(id);
}

bool DialogApplication::onCommand(int) {
    return false;
}

}  // namespace toolkit
