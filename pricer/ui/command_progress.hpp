#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "analytics/progress_observer.hpp"
#include "pricer/commands/pricer_record.hpp"

// The sink of a command that runs on a thread of its own: it keeps what the
// command shows, for the window's thread to take a frame at a time. Every
// indicator position is kept, in order; of the record and the report, what
// the last showRecord left.
class CommandProgress final : public analytics::ProgressSink {
  public:
    // The record and report text the command works on; showRecord reads them
    // on the command's thread. The command empties the report before its
    // first showRecord and only appends to it after, as both commands do, so
    // each frame carries only the report's new lines.
    CommandProgress(const pricer_commands::PricerRecord& record, const std::string& report)
        : record_(record), report_(report) {}

    void setOuterPosition(int position) override { keep(Bar::outer, position); }
    void setInnerPosition(int position) override { keep(Bar::inner, position); }
    void showRecord() override;

    enum class Bar { outer, inner };
    struct BarMove {
        Bar bar;
        int position;
    };
    struct Frame {
        std::vector<BarMove> barMoves;                        // in the order the command set them
        std::optional<pricer_commands::PricerRecord> record;  // when shown since the last frame
        bool reportReplaced = false;  // reportText replaces the report, or extends it
        std::string reportText;
    };
    // On the window's thread: what was shown since the frame before.
    Frame takeFrame();

  private:
    void keep(Bar bar, int position);

    const pricer_commands::PricerRecord& record_;
    const std::string& report_;
    std::size_t reportHandedOver_ = 0;  // on the command's thread only
    bool shownBefore_ = false;          // on the command's thread only
    std::mutex guard_;
    Frame pending_;
    std::optional<int> pendingOuter_;  // where pending_ leaves each bar
    std::optional<int> pendingInner_;
};
