#pragma once

#include <QIcon>
#include <QString>
#include <optional>
#include <span>
#include <string_view>

// A program's string table: numbered strings, as a resource script's
// STRINGTABLE holds them.
struct StringResource {
    int id = 0;
    std::string_view text;
};

// The string with that number; nothing when the table has none.
std::optional<QString> loadString(std::span<const StringResource> table, int id);

// Icon group number: every image of ":/icons/<number>.ico" in the program's
// compiled-in resources, the deepest colour of each size. A program without
// that group gets a null icon.
QIcon loadIconGroup(int number);

// The platform's standard icon size, from its metrics, not from any icon.
QSize standardIconSize();
