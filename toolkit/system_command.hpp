#pragma once

namespace toolkit {

// The platform's system-command ids. The low four bits of a system command
// are the platform's own, so handlers compare (id & SystemCommand::mask).
namespace SystemCommand {
inline constexpr int mask = 0xFFF0;
inline constexpr int size = 0xF000;
inline constexpr int move = 0xF010;
inline constexpr int minimize = 0xF020;
inline constexpr int maximize = 0xF030;
inline constexpr int close = 0xF060;
inline constexpr int restore = 0xF120;
}  // namespace SystemCommand

// The toolkit's standard command ids.
namespace StandardCommand {
inline constexpr int ok = 1;
inline constexpr int cancel = 2;
}  // namespace StandardCommand

}  // namespace toolkit
