#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace charts {

// The CSV file a person picks in the toolkit's own open dialog (the same on
// every desktop, and one a test can type into), or nothing when cancelled.
[[nodiscard]] std::optional<QString> chooseFileToOpen(QWidget& parent, const QString& caption);

}  // namespace charts
