/*
 * Keeps one line on the terminal current by returning to its start and writing over it. The
 * setters store a position and redraw, and shown_ remembers the text on screen so that the next
 * redraw or clear() knows how many columns to blank.
 */
#include "cli/terminal_progress.hpp"

#include <unistd.h>

#include <charconv>

namespace cli {

namespace {

void appendWhole(std::string& text, long long value) {
    char buffer[24];
    // to_chars writes no terminating null, hence the append up to result.ptr; a 64-bit value needs
    // at most 20 characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, result.ptr);
}

}  // namespace

TerminalProgress::TerminalProgress() : active_(isatty(STDERR_FILENO) == 1) {}

// The shell's prompt starts on a clean line.
TerminalProgress::~TerminalProgress() {
    clear();
}

void TerminalProgress::clear() {
    if (active_ && !shown_.empty()) {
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

void TerminalProgress::redraw() {
    std::string text;
    // linesDone_ starts at -1, so the first count, even 0, switches the line to batch text for
    // good.
    if (linesDone_ >= 0) {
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
    // Going from "pass 10%  dates 100%" to "pass 11%  dates 0%" leaves two old characters, which
    // two spaces cover.
    if (text.size() < shown_.size()) {
        line += std::string(shown_.size() - text.size(), ' ');
    }
    std::fputs(line.c_str(), stderr);
    shown_ = std::move(text);
}

}  // namespace cli
