/*
 * Runs DiscountSumDialog as the application's window and returns the result of run() as the exit
 * status.
 */
#include "discount_sum/ui/discount_sum_dialog.hpp"
#include "shell/dialog_app.hpp"

int main(int argc, char* argv[]) {
    shell::DialogApp<DiscountSumDialog> application(argc, argv);
    return application.run();
}
