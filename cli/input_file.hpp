#pragma once

// The file a command reads (a batch, a portfolio, the quotes): a path, or
// standard input for "-".

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "files/owned_file.hpp"

namespace cli {

struct InputFile {
    files::OwnedFile owned;  // empty for standard input
    std::FILE* stream = nullptr;
    // As messages name it: "standard input", or the path made absolute in
    // quotes.
    std::string name;
};

// The file at path opened for reading, or standard input for "-"; nothing
// when it cannot be opened, told on standard error as
// "cannot read "PATH": REASON" (the run then fails with exitFailure).
[[nodiscard]] std::optional<InputFile> openInput(std::string_view program, const std::string& path);

}  // namespace cli
