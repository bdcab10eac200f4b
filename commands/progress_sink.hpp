// What a window command tells its window while it runs, always on the
// window's own thread: the computation's indicator positions, which must
// reach the screen at once, and showRecord, after which the window shows
// every field of its record and its report text.
//
// Contract: the command steps of both programs ("Run Single", "Run from
// File", Ondrelle's OK) are plain C++ without Qt; a window implements this
// sink and hands it over for the length of one command.
#pragma once

#include "analytics/progress_observer.hpp"

namespace commands {

class ProgressSink : public analytics::ProgressObserver {
  public:
    virtual void showRecord() = 0;

  protected:
    ~ProgressSink() = default;
};

// For callers that want no progress at all (tests, benchmarks).
class SilentProgressSink final : public ProgressSink {
  public:
    void setOuterPosition(int) override {}
    void setInnerPosition(int) override {}
    void showRecord() override {}
};

}  // namespace commands
