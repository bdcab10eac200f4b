#pragma once

#include <string>
#include <string_view>

namespace cli {

// "<program>: <text>" on standard error; returns exitUsage.
int usageFailure(std::string_view program, const std::string& text);

// "<program>: <text>" on standard error, as a warning.
void warn(std::string_view program, const std::string& text);

}  // namespace cli
