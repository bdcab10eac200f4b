/*
 * Gathers what a command shows into one pending frame under a lock, until the window's thread
 * takes it and leaves an empty one.
 */
#include "pricer/ui/command_progress.hpp"

void CommandProgress::keep(Bar bar, int position) {
    const std::lock_guard<std::mutex> lock(guard_);
    // A bar set again to where the frame leaves it does not move.
    std::optional<int>& last = bar == Bar::outer ? pendingOuter_ : pendingInner_;
    if (last == position) {
        return;
    }
    last = position;
    pending_.barMoves.push_back(BarMove{.bar = bar, .position = position});
}

void CommandProgress::showRecord() {
    const std::lock_guard<std::mutex> lock(guard_);
    pending_.record = record_;
    if (!shownBefore_) {
        shownBefore_ = true;
        pending_.reportReplaced = true;
        pending_.reportText = report_;
    } else {
        // Appends only the unseen tail: with 10 characters handed over and 14 in the report, the
        // last 4. This also extends text still waiting from an earlier call.
        pending_.reportText.append(report_, reportHandedOver_);
    }
    reportHandedOver_ = report_.size();
}

CommandProgress::Frame CommandProgress::takeFrame() {
    const std::lock_guard<std::mutex> lock(guard_);
    Frame frame = std::move(pending_);
    // A moved-from optional still counts as filled, so without this reset the next frame would
    // show a record again.
    pending_ = Frame{};
    pendingOuter_.reset();
    pendingInner_.reset();
    return frame;
}
