// A batch file's bytes in, the report and the record out. The valuation is a
// stub of a few additions, so each input costs microseconds; the reader, the
// field splitting and the holding values are the real ones. The result must
// match a model of the file format written here from its description, and
// be the same on the one-thread path and on the path that values lines ahead.

#include <sys/mman.h>
#include <unistd.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <oneapi/tbb/global_control.h>

#include "number_text/batch_field.hpp"
#include "pricer/batch/batch_file.hpp"
#include "pricer/batch/batch_report_line.hpp"
#include "pricer/commands/commands.hpp"
#include "tests/support/record_bits.hpp"

using namespace analytics;
using namespace number_text;
using namespace pricer_bond;
using namespace pricer_batch;
using namespace analytics;
using namespace pricer_commands;

namespace {

// Lines above this T are refused, so the refusal path is fuzzed as well.
constexpr double stubLimit = 1e6;

BatchValuation stubValuation() {
    return BatchValuation{
        .refuse = [](const BondInputs& record) -> std::optional<ScheduleRefusal> {
            if (record.T > stubLimit) {
                return ScheduleRefusal{.paymentDates = record.T, .limit = stubLimit};
            }
            return std::nullopt;
        },
        .value =
            [](const BondInputs& record, analytics::ProgressObserver*, std::stop_token) {
                return CouponDebtValue{.P = record.T + record.C, .d = record.X, .m = record.rho};
            },
        .replayProgress =
            [](const BondInputs&, analytics::ProgressObserver& sink) {
                sink.setOuterPosition(25);
                sink.setInnerPosition(1);
            },
    };
}

class CountingSink final : public ProgressSink {
  public:
    void setOuterPosition(int) override {}
    void setInnerPosition(int) override {}
    void showRecord() override { ++shown; }
    long long shown = 0;
};

struct Expected {
    std::string report;
    PricerRecord record;
    std::vector<long long> refusedLines;
};

// The file format as its description gives it: a byte-order mark at the very
// start is dropped; lines end at '\n', the last one may lack it; fields end
// at ','; fields 1 to 4 set T, C, X and rho when they hold a number.
Expected expectedOutcome(std::string_view bytes, const PricerRecord& initial) {
    Expected expected{.report = {}, .record = initial, .refusedLines = {}};
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    double* const targets[] = {&expected.record.T, &expected.record.C, &expected.record.X,
                               &expected.record.rho};
    long long lineNumber = 0;
    while (!bytes.empty()) {
        const std::size_t feed = bytes.find('\n');
        std::string_view line = bytes.substr(0, feed);
        bytes.remove_prefix(feed == std::string_view::npos ? bytes.size() : feed + 1);
        ++lineNumber;
        for (std::size_t field = 0;; ++field) {
            const std::size_t comma = line.find(',');
            if (field < 4) {
                if (const auto value = readBatchField(line.substr(0, comma))) {
                    *targets[field] = static_cast<double>(*value);
                }
            }
            if (comma == std::string_view::npos) {
                break;
            }
            line.remove_prefix(comma + 1);
        }
        PricerRecord& record = expected.record;
        double m = record.rho;
        if (record.T > stubLimit) {
            expected.refusedLines.push_back(lineNumber);
            record.P = record.d = m = std::numeric_limits<double>::quiet_NaN();
        } else {
            record.P = record.T + record.C;
            record.d = record.X;
        }
        appendBatchReportLine(expected.report, record,
                              CouponDebtValue{.P = record.P, .d = record.d, .m = m});
    }
    return expected;
}

[[noreturn]] void finding(const char* what) {
    std::fputs("batch_file_fuzz: ", stderr);
    std::fputs(what, stderr);
    std::fputs("\n", stderr);
    std::abort();
}

bool sameRecord(const PricerRecord& a, const PricerRecord& b) {
    return recordDifference(a, b).empty();
}

// The bytes live in an in-memory file that runFromFile opens by path, as the
// window and the command line open theirs.
struct MemoryFile {
    int descriptor = memfd_create("batch_file_fuzz", 0);
    std::string path = "/proc/self/fd/" + std::to_string(descriptor);

    void fill(std::string_view bytes) const {
        if (ftruncate(descriptor, 0) != 0 ||
            (!bytes.empty() && pwrite(descriptor, bytes.data(), bytes.size(), 0) !=
                                   static_cast<ssize_t>(bytes.size()))) {
            finding("cannot fill the in-memory file");
        }
    }
};

void check(const MemoryFile& file, const Expected& expected, std::size_t threads) {
    const tbb::global_control parallelism(tbb::global_control::max_allowed_parallelism, threads);
    PricerRecord record = initialPricerRecord();
    std::string report = "left from before\n";
    CountingSink sink;
    const BatchOutcome outcome = runFromFile(record, report, sink, file.path, stubValuation());
    if (outcome.fileError) {
        finding("the in-memory file could not be read");
    }
    if (report != expected.report) {
        finding("report differs from the file format's");
    }
    if (!sameRecord(record, expected.record)) {
        finding("record differs from the last line's");
    }
    if (outcome.refusedLines.size() != expected.refusedLines.size()) {
        finding("refused lines differ");
    }
    for (std::size_t i = 0; i < outcome.refusedLines.size(); ++i) {
        if (outcome.refusedLines[i].lineNumber != expected.refusedLines[i]) {
            finding("refused line numbers differ");
        }
    }
    long long lines = 0;
    for (const char c : expected.report) {
        lines += c == '\n' ? 1 : 0;
    }
    if (sink.shown != lines) {
        finding("showRecord not called once per line");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const MemoryFile file;
    if (file.descriptor < 0) {
        finding("memfd_create failed");
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    file.fill(bytes);
    const Expected expected = expectedOutcome(bytes, initialPricerRecord());
    check(file, expected, 1);
    check(file, expected, 4);
    return 0;
}
