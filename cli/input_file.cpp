/*
 * Opens a command's input and pairs the stream with the name messages use for it.
 */
#include "cli/input_file.hpp"

#include "cli/command_output.hpp"
#include "number_text/message_text.hpp"

namespace cli {

std::optional<InputFile> openInput(std::string_view program, const std::string& path) {
    if (path == "-") {
        // owned stays empty so that dropping the InputFile does not close stdin.
        return InputFile{.owned = {}, .stream = stdin, .name = "standard input"};
    }
    files::OpenedFile opened = files::openFile(path, "r");
    if (!opened.file) {
        reportFailure(program, "cannot read " + number_text::inQuotes(opened.error->path.string()) +
                                   ": " + opened.error->reason);
        return std::nullopt;
    }
    // Taken before the move below, after which opened.file no longer holds the stream.
    std::FILE* stream = opened.file.get();
    return InputFile{.owned = std::move(opened.file),
                     .stream = stream,
                     .name = number_text::inQuotes(files::fileError(path, 0).path.string())};
}

}  // namespace cli
