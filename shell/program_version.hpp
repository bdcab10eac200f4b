#pragma once

// File and product version of both programs, US English, an application.
inline constexpr int programVersion[4] = {1, 0, 0, 1};
inline constexpr const char* programVersionText = "1.0.0.1";
