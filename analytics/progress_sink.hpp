#pragma once

// What a command tells its window while it runs, always on the window's own
// thread. Positions are whole numbers from 0 to 100 and must reach the screen
// at once. showRecord asks the window to show every field of its record and
// its report text. Shared by both programs: the pricer drives both
// indicators, the discount-curve tabulation only the outer one.
class ProgressSink {
  public:
    virtual void setOuterPosition(int position) = 0;
    virtual void setInnerPosition(int position) = 0;
    virtual void showRecord() = 0;

  protected:
    ~ProgressSink() = default;
};

// For callers that want no progress at all (scripts, tests, benchmarks).
class SilentProgressSink final : public ProgressSink {
  public:
    void setOuterPosition(int) override {}
    void setInnerPosition(int) override {}
    void showRecord() override {}
};
