#pragma once

namespace analytics {

// What a long computation tells whoever watches it, on the caller's thread
// only: two positions, each a whole number from 0 to 100. The pricer moves
// the outer one once per pass and the inner one once per payment date; the
// discount-curve tabulation moves only the outer one.
class ProgressObserver {
  public:
    virtual void setOuterPosition(int position) = 0;
    virtual void setInnerPosition(int position) = 0;

  protected:
    ~ProgressObserver() = default;
};

// What a window command tells its window while it runs, always on the
// window's own thread: the computation's indicator positions, which must
// reach the screen at once, and showRecord, after which the window shows
// every field of its record and its report text. The command steps of both
// programs ("Run Single", "Run from File", Ondrelle's OK) are plain C++
// without Qt; a window implements this sink and hands it over for the length
// of one command. It lives here, beside the observer it extends, because the
// two programs' command layers share no other library.
class ProgressSink : public ProgressObserver {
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

}  // namespace analytics
