#include "pricer/portfolio/csv_row_reader.hpp"

#include <cerrno>

namespace pricer_portfolio {

CsvRowReader::CsvRowReader(std::FILE* stream) : stream_(stream) {}

std::optional<CsvRow> CsvRowReader::next() {
    while (true) {
        CsvRow row;
        std::string cell;
        std::size_t length = 0;
        bool quoted = false;
        bool anything = false;
        bool ended = false;
        int c = 0;
        errno = 0;
        while ((c = std::getc(stream_)) != EOF) {
            anything = true;
            if (++length > longestRow && !row.tooLong) {
                row.tooLong = true;
                row.cells.clear();
                cell.clear();
                cell.shrink_to_fit();
            }
            if (quoted) {
                if (c == '"') {
                    const int following = std::getc(stream_);
                    if (following == '"') {
                        cell += '"';
                        continue;
                    }
                    quoted = false;
                    if (following == EOF) {
                        break;
                    }
                    c = following;
                } else {
                    if (!row.tooLong) {
                        cell += static_cast<char>(c);
                    }
                    continue;
                }
            }
            if (c == '\n') {
                ended = true;
                break;
            }
            if (c == '"' && cell.empty()) {
                quoted = true;
            } else if (c == ',') {
                if (!row.tooLong) {
                    row.cells.push_back(std::move(cell));
                }
                cell.clear();
            } else if (!row.tooLong) {
                cell += static_cast<char>(c);
            }
        }
        if (c == EOF && std::ferror(stream_)) {
            readError_ = errno != 0 ? errno : EIO;
            return std::nullopt;
        }
        if (!anything) {
            return std::nullopt;
        }
        if (!cell.empty() && cell.back() == '\r') {
            cell.pop_back();
        }
        if (!row.tooLong) {
            row.cells.push_back(std::move(cell));
        }
        const bool blank = !row.tooLong && row.cells.size() == 1 && row.cells.front().empty();
        if (!blank) {
            return row;
        }
        if (!ended) {
            return std::nullopt;
        }
    }
}

int CsvRowReader::readError() const {
    return readError_;
}

}  // namespace pricer_portfolio
