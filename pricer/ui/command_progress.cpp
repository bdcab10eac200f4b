#include "pricer/ui/command_progress.hpp"

void CommandProgress::keep(Bar bar, int position) {
    const std::lock_guard<std::mutex> lock(guard_);
    std::vector<BarMove>& moves = pending_.barMoves;
    // A bar set again to where it stands does not move.
    for (auto last = moves.rbegin(); last != moves.rend(); ++last) {
        if (last->bar == bar) {
            if (last->position == position) {
                return;
            }
            break;
        }
    }
    moves.push_back(BarMove{.bar = bar, .position = position});
}

void CommandProgress::showRecord() {
    const std::lock_guard<std::mutex> lock(guard_);
    pending_.record = record_;
    if (!shownBefore_) {
        shownBefore_ = true;
        pending_.reportReplaced = true;
        pending_.reportText = report_;
    } else {
        pending_.reportText.append(report_, reportHandedOver_);
    }
    reportHandedOver_ = report_.size();
}

CommandProgress::Frame CommandProgress::takeFrame() {
    const std::lock_guard<std::mutex> lock(guard_);
    Frame frame = std::move(pending_);
    pending_ = Frame{};
    return frame;
}
