#pragma once

#include <gtest/gtest.h>

#include <optional>

#include <oneapi/tbb/global_control.h>

// Runs check once on a single thread and once on every thread oneTBB has,
// each traced by its thread count: results must not depend on it.
template <typename Check>
void withOneThreadAndWithAll(Check&& check) {
    for (const bool oneThread : {true, false}) {
        SCOPED_TRACE(oneThread ? "one thread" : "all threads");
        std::optional<tbb::global_control> limit;
        if (oneThread) {
            limit.emplace(tbb::global_control::max_allowed_parallelism, 1);
        }
        check();
    }
}
