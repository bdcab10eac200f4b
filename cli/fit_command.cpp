#include "cli/fit_command.hpp"

#include "cli/command_output.hpp"
#include "cli/input_file.hpp"
#include "number_text/field_number.hpp"
#include "number_text/message_text.hpp"
#include "pricer/calibration/curve_fit.hpp"
#include "pricer/calibration/spread_quotes.hpp"

namespace cli {

int runFitCommand(std::string_view program, const pricer_quantities::Record& record,
                  const std::string& fields, const std::string& quotesFile) {
    const pricer_calibration::FieldList list = pricer_calibration::readFieldList(fields);
    if (!list.problem.empty()) {
        return usageFailure(program, "--fit: " + list.problem);
    }
    const std::optional<InputFile> input = openInput(program, quotesFile);
    if (!input) {
        return exitFailure;
    }
    const pricer_calibration::SpreadQuotesOutcome quotes =
        pricer_calibration::readSpreadQuotes(input->stream);
    if (!quotes.problem.empty()) {
        return reportFailure(program, input->name + ": " + quotes.problem);
    }
    const pricer_calibration::CurveFit fit =
        pricer_calibration::fitCurve(record, list.fields, quotes.quotes);
    if (!fit.problem.empty()) {
        return reportFailure(program, fit.problem);
    }
    std::string text;
    for (const pricer_calibration::ImpliedField* field : list.fields) {
        text += std::string(field->name) + "\t" +
                number_text::fieldNumberText(fit.record.*field->member) + "\n";
    }
    text += "rmse_bp\t" + number_text::fieldNumberText(fit.rmseBasisPoints) + "\n";
    text += "iterations\t" + number_text::wholeNumberText(fit.iterations) + "\n";
    return writeStandardOutput(program, text);
}

}  // namespace cli
