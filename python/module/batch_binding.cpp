// The batch file in the engine's steps, for Python: lines read and resolved
// in file order into chunks of records, chunks valued on every core wherever
// they are sent, and report lines rendered from valued records. The report
// of a whole file in one call takes the command line's own path.

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>
#include <pybind11/numpy.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include "files/file_byte_source.hpp"
#include "files/owned_file.hpp"
#include "module/bindings.hpp"
#include "module/interrupt_watch.hpp"
#include "module/os_error.hpp"
#include "module/record_values.hpp"
#include "module/result_types.hpp"
#include "pricer/batch/batch.hpp"
#include "pricer/bond/bond.hpp"
#include "pricer/checks/checks.hpp"
#include "pricer/model/model.hpp"

namespace py = pybind11;

namespace brevant_python {

namespace {

using DoubleArray = py::array_t<double, py::array::c_style | py::array::forcecast>;

constexpr py::ssize_t recordColumns = static_cast<py::ssize_t>(recordFieldCount);

// A line's number and a sentence of the command line's: a refusal or a P
// that is no par principal without the line's number, a warning with it.
using LineMessage = std::pair<long long, std::string>;

// Where a valued line's findings go: its refusal and its fault for the
// exceptions, every warning as the command line words it.
struct LineFindings {
    std::vector<LineMessage> refused;
    std::vector<LineMessage> noParPrincipal;
    std::vector<LineMessage> warnings;

    void add(long long lineNumber, const std::vector<pricer_checks::Finding>& findings) {
        for (const pricer_checks::Finding& finding : findings) {
            if (finding.kind == pricer_checks::Finding::Kind::refused) {
                refused.emplace_back(lineNumber, finding.message);
            }
            if (finding.kind == pricer_checks::Finding::Kind::noParPrincipal) {
                noParPrincipal.emplace_back(lineNumber, finding.message);
            }
            if (pricer_checks::isWarning(finding.kind)) {
                warnings.emplace_back(lineNumber,
                                      pricer_checks::batchLineText(lineNumber, finding));
            }
        }
    }
};

// The lines of a batch file, resolved in file order, chunk by chunk: the
// first line's number and one row of record values per line. Only the chunk
// being read is in memory. A read that fails part way hands over the lines
// before it, then raises.
class ResolvedLineChunks {
  public:
    ResolvedLineChunks(const std::filesystem::path& path, const RecordValues& record,
                       std::size_t chunkLines)
        : path_(path),
          file_(openForReading(path)),
          source_(file_.get()),
          reader_(source_),
          resolver_(recordOf(record)),
          chunkLines_(chunkLines == 0 ? 1 : chunkLines) {}

    // The next chunk. Input is waited for only while the chunk has no line,
    // and then only when mayWait: a chunk is handed over as soon as input
    // pauses, so that a writer waiting for a line's answer gets it. None
    // when the chunk's first line has not come and !mayWait.
    py::object next(bool mayWait) {
        if (ended_) {
            if (readError_ != 0) {
                const int error = std::exchange(readError_, 0);
                raiseFileError(path_, error);
            }
            throw py::stop_iteration();
        }
        std::vector<pricer_batch::ResolvedBatchLine> lines;
        std::vector<LineMessage> unread;
        while (!ended_ && lines.size() < chunkLines_) {
            auto status = pricer_batch::BatchLineReader::Status::line;
            {
                // A slow disk may block; other Python threads go on.
                py::gil_scoped_release released;
                while (lines.size() < chunkLines_ &&
                       (status = reader_.readLine(line_, false)) ==
                           pricer_batch::BatchLineReader::Status::line) {
                    lines.push_back(resolver_.resolve(line_));
                    const pricer_batch::ResolvedBatchLine& line = lines.back();
                    for (const pricer_checks::Finding& finding :
                         pricer_checks::resolvedLineFindings(line)) {
                        unread.emplace_back(line.lineNumber,
                                            pricer_checks::batchLineText(line.lineNumber, finding));
                    }
                }
            }
            if (lines.size() == chunkLines_) {
                break;
            }
            if (status == pricer_batch::BatchLineReader::Status::end) {
                ended_ = true;
                readError_ = reader_.readError();
                file_.reset();
            } else if (!lines.empty() || !mayWait) {
                break;
            } else {
                awaitInputWatchingInterrupts(fileno(file_.get()));
            }
        }
        if (lines.empty()) {
            if (!ended_) {
                return py::none();
            }
            return next(mayWait);
        }
        DoubleArray records({static_cast<py::ssize_t>(lines.size()), recordColumns});
        double* row = records.mutable_data();
        for (const pricer_batch::ResolvedBatchLine& line : lines) {
            writeValues(line.inputs, row);
            row += recordColumns;
        }
        return resultOf(Result::lineChunk, lines.front().lineNumber, records, unread);
    }

    void close() {
        file_.reset();
        ended_ = true;
        readError_ = 0;
    }

  private:
    std::filesystem::path path_;
    files::OwnedFile file_;
    files::FileByteSource source_;
    pricer_batch::BatchLineReader reader_;
    pricer_batch::BatchLineResolver resolver_;
    std::size_t chunkLines_;
    pricer_batch::BatchLineFields line_;
    bool ended_ = false;
    int readError_ = 0;
};

void checkRecordRows(const DoubleArray& records) {
    if (records.ndim() != 2 || records.shape(1) != recordColumns) {
        throw py::value_error("records must be an array of shape (lines, 11)");
    }
}

// P, d and m of each resolved line, the lines valued in parallel; the
// refused lines and the lines whose P is no par principal, with their
// messages, and every warning of the lines in file order: unread, the
// warnings of their fields that no number held when they were resolved.
py::object valueLines(long long firstLine, const DoubleArray& records,
                      const std::vector<LineMessage>& unread, int steps) {
    checkRecordRows(records);
    const py::ssize_t count = records.shape(0);
    DoubleArray values({count, py::ssize_t{3}});
    std::vector<std::vector<pricer_checks::Finding>> findings(static_cast<std::size_t>(count));
    const double* rows = records.data();
    double* out = values.mutable_data();
    runWatchingInterrupts([&](std::stop_token stop) {
        tbb::parallel_for(
            tbb::blocked_range<py::ssize_t>(0, count, 1),
            [&](const tbb::blocked_range<py::ssize_t>& range) {
                for (py::ssize_t i = range.begin(); i != range.end(); ++i) {
                    if (stop.stop_requested()) {
                        return;
                    }
                    pricer_batch::ResolvedBatchLine line{
                        .lineNumber = firstLine + i,
                        .inputs = recordOf(rows + i * recordColumns),
                        .unreadFields = {}};
                    line.inputs.seriesSteps = steps;
                    const pricer_batch::BatchLineValue result = pricer_batch::valueBatchLine(
                        line, pricer_batch::engineBatchValuation(), nullptr, stop);
                    out[3 * i] = result.value.P;
                    out[3 * i + 1] = result.value.d;
                    out[3 * i + 2] = result.value.m;
                    findings[static_cast<std::size_t>(i)] =
                        pricer_checks::valuedLineFindings(result);
                }
            });
    });
    LineFindings told;
    auto nextUnread = unread.begin();
    for (std::size_t i = 0; i < findings.size(); ++i) {
        const long long lineNumber = firstLine + static_cast<long long>(i);
        for (; nextUnread != unread.end() && nextUnread->first <= lineNumber; ++nextUnread) {
            told.warnings.push_back(*nextUnread);
        }
        told.add(lineNumber, findings[i]);
    }
    return resultOf(Result::linesValuation, values, told.refused, told.noParPrincipal,
                    told.warnings);
}

// The report lines of valued lines: rows of records and their P, d, m.
std::string reportLines(const DoubleArray& records, const DoubleArray& values) {
    checkRecordRows(records);
    const py::ssize_t count = records.shape(0);
    if (values.ndim() != 2 || values.shape(0) != count || values.shape(1) != 3) {
        throw py::value_error("values must be an array of shape (lines, 3)");
    }
    std::string report;
    const double* rows = records.data();
    const double* valued = values.data();
    for (py::ssize_t i = 0; i < count; ++i) {
        const pricer_bond::CouponDebtValue value{
            .P = valued[3 * i], .d = valued[3 * i + 1], .m = valued[3 * i + 2]};
        pricer_batch::appendBatchReportLine(report, recordOf(rows + i * recordColumns), value);
    }
    return report;
}

// The whole report of a file as brevant-cli --file writes it, the refused
// lines and the lines whose P is no par principal.
py::object fileReport(const std::filesystem::path& path, const RecordValues& values, int steps) {
    files::OwnedFile file = openForReading(path);
    pricer_bond::BondInputs record = recordOf(values);
    record.seriesSteps = steps;
    std::string report;
    LineFindings told;
    int readError = 0;
    runWatchingInterrupts([&](std::stop_token stop) {
        files::FileByteSource source(file.get());
        pricer_batch::BatchLineReader reader(source);
        pricer_batch::runBatch(
            reader, record,
            [&](const pricer_batch::BatchLineValue& line) {
                told.add(line.lineNumber, pricer_checks::batchLineFindings(line));
                pricer_batch::appendBatchReportLine(report, line);
            },
            pricer_batch::engineBatchValuation(), nullptr, stop);
        readError = reader.readError();
    });
    if (readError != 0) {
        raiseFileError(path, readError);
    }
    return resultOf(Result::fileReport, report, told.refused, told.noParPrincipal, told.warnings);
}

}  // namespace

void bindBatch(py::module_& module) {
    py::tuple fieldNames(pricer_batch::batchFieldMembers.size());
    for (std::size_t i = 0; i < pricer_batch::batchFieldMembers.size(); ++i) {
        const std::string_view name = pricer_batch::batchFieldName(i + 1);
        fieldNames[i] = py::str(name.data(), name.size());
    }
    module.attr("batch_field_names") = fieldNames;
    py::class_<ResolvedLineChunks>(module, "ResolvedLineChunks",
                                   "The lines of a batch file resolved in file order, as "
                                   "(first line number, records of shape (lines, 11), "
                                   "[(line number, warning of a field that was no number)]) "
                                   "chunks.")
        .def(py::init<const std::filesystem::path&, const RecordValues&, std::size_t>(),
             py::arg("path"), py::arg("record"), py::arg("chunk_lines"))
        .def("__iter__", [](ResolvedLineChunks& chunks) -> ResolvedLineChunks& { return chunks; })
        .def("__next__", [](ResolvedLineChunks& chunks) { return chunks.next(true); })
        .def(
            "next_ready", [](ResolvedLineChunks& chunks) { return chunks.next(false); },
            "The next chunk without waiting for input, or None when its first line has "
            "not come.")
        .def("close", &ResolvedLineChunks::close, "Closes the file; no further chunks.");
    module.def("value_lines", &valueLines, py::arg("first_line"), py::arg("records"),
               py::arg("unread") = std::vector<LineMessage>(),
               py::arg("steps") = pricer_model::seriesSteps,
               "(values of shape (lines, 3): P, d, m; [(line number, refusal message)]; "
               "[(line number, no par principal message)]; "
               "[(line number, warning as brevant-cli --file words it)]). unread: the "
               "chunk's warnings of fields that were no number, as its chunk gave them.");
    module.def(
        "batch_findings",
        [](const RecordValues& record) {
            std::vector<std::string> texts;
            for (pricer_checks::Finding& finding : pricer_checks::batchFindings(recordOf(record))) {
                texts.push_back(std::move(finding.message));
            }
            return texts;
        },
        py::arg("record"),
        "The warnings of a batch's record told once: its inputs outside the model that no "
        "line sets.");
    module.def("report_lines", &reportLines, py::arg("records"), py::arg("values"),
               "The report lines of valued records.");
    module.def("file_report", &fileReport, py::arg("path"), py::arg("record"),
               py::arg("steps") = pricer_model::seriesSteps,
               "(the report of brevant-cli --file, [(line number, refusal message)], "
               "[(line number, no par principal message)]; "
               "[(line number, warning as brevant-cli --file words it)]).");
}

}  // namespace brevant_python
