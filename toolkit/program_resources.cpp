/*
 * Looks up a program's strings and icons by number, and the style's large icon size.
 */
#include "toolkit/program_resources.hpp"

#include <QApplication>
#include <QPixmap>
#include <QStyle>

namespace toolkit {

std::optional<QString> loadString(std::span<const StringResource> table, int id) {
    // The first match wins if an id occurs twice.
    for (const StringResource& entry : table) {
        if (entry.id == id) {
            // The length is passed because a string_view need not end in a null character.
            return QString::fromUtf8(entry.text.data(), static_cast<qsizetype>(entry.text.size()));
        }
    }
    return std::nullopt;
}

QIcon loadIcon(int number) {
    const QPixmap image(QStringLiteral(":/icons/%1.png").arg(number));
    return image.isNull() ? QIcon() : QIcon(image);
}

QSize standardIconSize() {
    const int extent = QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
    return QSize(extent, extent);
}

}  // namespace toolkit
