#pragma once

#include <optional>

namespace charts {

// What a window that follows the dialog's record knows of its runs on a
// LatestJobRunner: whether it has a record yet, whether a run is wanted (its
// inputs changed since the last one began), whether one is under way, and
// which run is the latest, so that the answer of a run that a newer one
// replaced is dropped when it arrives. All on the window's thread.
class FollowingRun {
  public:
    [[nodiscard]] bool hasRecord() const { return hasRecord_; }
    [[nodiscard]] bool isValuing() const { return valuing_; }

    // The record changed: a run is wanted.
    void recordChanged() {
        hasRecord_ = true;
        wanted_ = true;
    }

    // Another input of the run changed (steps, the curves asked for).
    void want() { wanted_ = true; }

    // Whether a run starts now: one is wanted, there is a record, and the
    // window is there to show it. Then the run's number, to hand to finish.
    [[nodiscard]] std::optional<unsigned> start(bool shown);

    // A run that needs no record and is asked for directly (a fit).
    [[nodiscard]] unsigned startNow();

    // Whether the run of that number is the latest, its answer to be shown;
    // it is no longer under way then.
    [[nodiscard]] bool finish(unsigned run);

    // No run under way is wanted any more: its answer will be dropped.
    void abandon();

  private:
    bool hasRecord_ = false;
    bool wanted_ = false;
    bool valuing_ = false;
    unsigned latest_ = 0;
};

}  // namespace charts
