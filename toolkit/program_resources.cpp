#include "toolkit/program_resources.hpp"

#include <QApplication>
#include <QFile>
#include <QStyle>
#include <map>

#include "toolkit/icon_file.hpp"

std::optional<QString> loadString(std::span<const StringResource> table, int id) {
    for (const StringResource& entry : table) {
        if (entry.id == id) {
            return QString::fromUtf8(entry.text.data(), static_cast<qsizetype>(entry.text.size()));
        }
    }
    return std::nullopt;
}

QIcon loadIconGroup(int number) {
    QFile file(QStringLiteral(":/icons/%1.ico").arg(number));
    if (!file.open(QIODevice::ReadOnly)) {
        return QIcon();
    }
    std::map<int, IconFileImage> deepestBySize;
    for (IconFileImage& image : readIconFile(file.readAll())) {
        IconFileImage& kept = deepestBySize[image.image.width()];
        if (kept.image.isNull() || image.bitCount > kept.bitCount) {
            kept = std::move(image);
        }
    }
    QIcon icon;
    for (const auto& [size, kept] : deepestBySize) {
        icon.addPixmap(QPixmap::fromImage(kept.image));
    }
    return icon;
}

QSize standardIconSize() {
    const int extent = QApplication::style()->pixelMetric(QStyle::PM_LargeIconSize);
    return QSize(extent, extent);
}
