#pragma once

#include <QIcon>
#include <QString>
#include <optional>
#include <span>
#include <string_view>

namespace toolkit {

// A program's string table: numbered strings, as a resource script's
// STRINGTABLE holds them.
struct StringResource {
    int id = 0;
    std::string_view text;
};

// The string with that number; nothing when the table has none.
std::optional<QString> loadString(std::span<const StringResource> table, int id);

// Icon number: the one image ":/icons/<number>.png" of the program's
// compiled-in resources, made at the platform's standard icon size; every
// other size is the platform's scaled rendering of it. A program without
// that icon gets a null icon.
QIcon loadIcon(int number);

// The platform's standard icon size, from its metrics, not from any icon.
QSize standardIconSize();

}  // namespace toolkit
