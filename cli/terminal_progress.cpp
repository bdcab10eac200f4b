/*
 * Keeps a single progress line on the terminal by returning to its start and writing over it. The
 * setters store new figures and call redraw, which picks what to show and remembers the text in
 * shown_. That memory is what lets a shorter line, or clear, blank out the old one. When standard
 * error is no terminal, active_ is false and nothing is drawn.
 */
#include "cli/terminal_progress.hpp"

#include <unistd.h>

#include <charconv>
#include <cmath>

#include "number_text/display_number.hpp"

namespace cli {

namespace {

void appendWhole(std::string& text, long long value) {
    // The longest long long takes 20 characters with its sign, so to_chars cannot run out of room
    // here.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, result.ptr);
}

// Minutes after hours, seconds after minutes: two digits.
void appendTwoDigits(std::string& text, long long value) {
    if (value < 10) {
        text += '0';
    }
    appendWhole(text, value);
}

}  // namespace

TerminalProgress::TerminalProgress() : active_(isatty(STDERR_FILENO) == 1) {}

// The shell's prompt starts on a clean line.
TerminalProgress::~TerminalProgress() {
    clear();
}

void TerminalProgress::clear() {
    if (active_ && !shown_.empty()) {
        // Goes back, writes as many spaces as the line had characters, and goes back again.
        // Emptying shown_ makes a second call do nothing.
        std::string blank(1, '\r');
        blank.append(shown_.size(), ' ');
        blank += '\r';
        std::fputs(blank.c_str(), stderr);
        shown_.clear();
    }
}

void TerminalProgress::setOuterPosition(int position) {
    if (active_ && position != outer_) {
        outer_ = position;
        redraw();
    }
}

void TerminalProgress::setInnerPosition(int position) {
    if (active_ && position != inner_) {
        inner_ = position;
        redraw();
    }
}

void TerminalProgress::showLinesDone(long long lines) {
    if (active_) {
        linesDone_ = lines;
        redraw();
    }
}

void TerminalProgress::showRowsDone(long long rows, double shareRead) {
    if (!active_) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // Skips the formatting as well as the drawing, so calling this for every row stays cheap. The
    // last rows may go unshown if they come within 100 ms of a drawing.
    if (now - drawn_ < std::chrono::milliseconds(100)) {
        return;
    }
    drawn_ = now;
    rowsText_ =
        rowsProgressText(rows, shareRead, std::chrono::duration<double>(now - started_).count());
    redraw();
}

// With 1240 rows, a share of 0.315 and 33 s elapsed, 33 * 0.685 / 0.315 rounds to 72 s: "rows done
// 1,240 (31%, about 1 min 12 s left)".
std::string rowsProgressText(long long rows, double shareRead, double elapsedSeconds) {
    std::string text = "rows done " + number_text::groupedWholeNumberText(rows);
    // A pace from the first hundredth of the input or the first second is
    // too rough to tell.
    if (!(shareRead >= 0.01 && shareRead <= 1.0) || elapsedSeconds < 1.0) {
        return text;
    }
    text += " (";
    appendWhole(text, static_cast<long long>(std::floor(shareRead * 100.0)));
    const auto left =
        static_cast<long long>(std::llround(elapsedSeconds * (1.0 - shareRead) / shareRead));
    text += "%, about ";
    // Two units at most: 3725 s reads "1 h 02 min", its last 5 s dropped.
    if (left >= 3600) {
        appendWhole(text, left / 3600);
        text += " h ";
        appendTwoDigits(text, left % 3600 / 60);
        text += " min";
    } else if (left >= 60) {
        appendWhole(text, left / 60);
        text += " min ";
        appendTwoDigits(text, left % 60);
        text += " s";
    } else {
        appendWhole(text, left);
        text += " s";
    }
    text += " left)";
    return text;
}

void TerminalProgress::redraw() {
    std::string text;
    // Rows win over lines, and lines over the pass figures; linesDone_ starts at -1 so that a
    // count of 0 is shown.
    if (!rowsText_.empty()) {
        text = rowsText_;
    } else if (linesDone_ >= 0) {
        text += "lines done ";
        appendWhole(text, linesDone_);
    } else {
        text += "pass ";
        appendWhole(text, outer_);
        text += "%  dates ";
        appendWhole(text, inner_);
        text += "%";
    }
    std::string line(1, '\r');
    line += text;
    // Covers the tail of a longer line before it: 35 characters after 40 get 5 spaces.
    if (text.size() < shown_.size()) {
        line += std::string(shown_.size() - text.size(), ' ');
    }
    std::fputs(line.c_str(), stderr);
    shown_ = std::move(text);
}

}  // namespace cli
