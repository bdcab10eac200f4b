/*
 * Records progress calls so that their order, number and thread can be checked afterwards. The
 * three overrides all go through record, which appends to calls and compares the current thread
 * with the one stored at construction. Nothing locks the vector, so calls must come one at a time
 * and be over before count or positions walks it.
 */
#pragma once

#include <algorithm>
#include <thread>
#include <vector>

#include "analytics/progress_observer.hpp"

// Every call a command or a computation makes on its sink, in order, and
// whether each came on the thread that created the sink.
class RecordingSink final : public analytics::ProgressSink {
  public:
    enum class Kind { outer, inner, showRecord };
    struct Call {
        Kind kind;
        int position;
        bool operator==(const Call&) const = default;
    };

    void setOuterPosition(int position) override { record(Kind::outer, position); }
    void setInnerPosition(int position) override { record(Kind::inner, position); }
    void showRecord() override { record(Kind::showRecord, 0); }

    long long count(Kind kind) const {
        return std::count_if(calls.begin(), calls.end(),
                             [kind](const Call& call) { return call.kind == kind; });
    }

    std::vector<int> positions(Kind kind) const {
        std::vector<int> result;
        for (const Call& call : calls) {
            if (call.kind == kind) {
                result.push_back(call.position);
            }
        }
        return result;
    }

    std::vector<Call> calls;
    bool allOnOwnThread = true;

  private:
    void record(Kind kind, int position) {
        calls.push_back(Call{kind, position});
        // Once false it stays false, so a single call from another thread still shows at the end.
        allOnOwnThread = allOnOwnThread && std::this_thread::get_id() == owner;
    }
    std::thread::id owner = std::this_thread::get_id();
};
