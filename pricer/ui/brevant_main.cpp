/*
 * Runs the pricer dialog inside the shell's application and returns its exit code.
 */
#include "pricer/ui/pricer_dialog.hpp"
#include "shell/dialog_app.hpp"

int main(int argc, char* argv[]) {
    shell::DialogApp<PricerDialog> application(argc, argv);
    return application.run();
}
