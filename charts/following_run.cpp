/*
 * Numbers the runs so that an outdated answer can be told from the current one: startNow and
 * abandon both raise latest_, and finish accepts only that number.
 */
#include "charts/following_run.hpp"

namespace charts {

std::optional<unsigned> FollowingRun::start(bool shown) {
    if (!wanted_ || !hasRecord_ || !shown) {
        return std::nullopt;
    }
    wanted_ = false;
    return startNow();
}

unsigned FollowingRun::startNow() {
    valuing_ = true;
    return ++latest_;
}

bool FollowingRun::finish(unsigned run) {
    if (run != latest_) {
        return false;
    }
    valuing_ = false;
    return true;
}

void FollowingRun::abandon() {
    ++latest_;
    valuing_ = false;
}

}  // namespace charts
