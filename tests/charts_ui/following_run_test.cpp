#include "charts/following_run.hpp"

#include <gtest/gtest.h>

using charts::FollowingRun;

// A window starts a run only when it has a record, the run is wanted and the
// window is shown; each change asks for one more run, not one per change.
TEST(FollowingRun, StartsOnlyWhatIsWantedWithARecordInAShownWindow) {
    FollowingRun run;
    run.want();
    EXPECT_FALSE(run.start(true)) << "no record yet";
    run.recordChanged();
    EXPECT_FALSE(run.start(false)) << "hidden";
    const auto first = run.start(true);
    ASSERT_TRUE(first);
    EXPECT_TRUE(run.isValuing());
    EXPECT_FALSE(run.start(true)) << "nothing changed since";
    EXPECT_TRUE(run.finish(*first));
    EXPECT_FALSE(run.isValuing());
}

// The answer of a run that a newer one replaced, or that was abandoned, is
// dropped; only the latest is shown.
TEST(FollowingRun, OnlyTheLatestRunsAnswerIsShown) {
    FollowingRun run;
    run.recordChanged();
    const unsigned first = *run.start(true);
    run.recordChanged();
    const unsigned second = *run.start(true);
    EXPECT_FALSE(run.finish(first));
    EXPECT_TRUE(run.isValuing());
    EXPECT_TRUE(run.finish(second));

    const unsigned fit = run.startNow();
    run.abandon();
    EXPECT_FALSE(run.isValuing());
    EXPECT_FALSE(run.finish(fit));
}
