#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "analytics/progress_observer.hpp"

namespace cli {

// Progress on standard error, rewritten in place on one line, only when
// standard error is a terminal: a script that captures it gets nothing.
class TerminalProgress final : public analytics::ProgressObserver {
  public:
    TerminalProgress();
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void setOuterPosition(int position) override;
    void setInnerPosition(int position) override;

    // For a batch: the number of lines done so far.
    void showLinesDone(long long lines);

    // For a portfolio: the rows done so far and, where the input's size is
    // known, the share of it read (from 0 to 1; negative when unknown), from
    // which the time left follows at the pace so far. Redrawn at most ten
    // times a second.
    void showRowsDone(long long rows, double shareRead);

    // Blanks the progress line, so that a message can take its place.
    void clear();

    bool active() const { return active_; }

  private:
    void redraw();

    bool active_;
    int outer_ = 0;
    int inner_ = 0;
    long long linesDone_ = -1;
    std::string rowsText_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point drawn_{};
    std::string shown_;
};

// "rows done 1,240 (31%, about 1 min 12 s left)": the count, and with a
// known share read (0 to 1) the time left at the pace of elapsedSeconds so
// far; only the count while too little is read to tell the pace.
[[nodiscard]] std::string rowsProgressText(long long rows, double shareRead, double elapsedSeconds);

}  // namespace cli
