#pragma once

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

    // Blanks the progress line, so that a message can take its place.
    void clear();

    bool active() const { return active_; }

  private:
    void redraw();

    bool active_;
    int outer_ = 0;
    int inner_ = 0;
    long long linesDone_ = -1;
    std::string shown_;
};

}  // namespace cli
