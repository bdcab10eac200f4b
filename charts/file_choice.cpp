/*
 * Asks for one existing file in a modal dialog and returns its path without opening it; the
 * filters only narrow the list, so a file of another kind may come back.
 */
#include "charts/file_choice.hpp"

#include <QFileDialog>

namespace charts {

std::optional<QString> chooseFileToOpen(QWidget& parent, const QString& caption) {
    QFileDialog dialog(&parent, caption);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters({QStringLiteral("CSV files (*.csv)"), QStringLiteral("All files (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

}  // namespace charts
