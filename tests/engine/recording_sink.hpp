#pragma once

#include <thread>
#include <vector>

#include "commands/progress_sink.hpp"

using namespace commands;

// Every call a command makes on its sink, in order, and whether each came on
// the thread that created the sink.
class RecordingSink final : public ProgressSink {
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

    std::vector<Call> calls;
    bool allOnOwnThread = true;

  private:
    void record(Kind kind, int position) {
        calls.push_back(Call{kind, position});
        allOnOwnThread = allOnOwnThread && std::this_thread::get_id() == owner;
    }
    std::thread::id owner = std::this_thread::get_id();
};
