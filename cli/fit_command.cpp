/*
 * Fits chosen fields of a record to quotes from a file, spreads in one command and bonds in the
 * other, and prints name and value lines. Both start with fitInputOf, then read the quotes, fit,
 * and build the whole text before a single write, so a failure before that write leaves standard
 * output empty. The pricer's outcomes carry their failure as a problem text, and an empty one
 * means success.
 */
#include "cli/fit_command.hpp"

#include "cli/command_output.hpp"
#include "cli/input_file.hpp"
#include "number_text/field_number.hpp"
#include "number_text/message_text.hpp"
#include "pricer/calibration/bond_fit.hpp"
#include "pricer/calibration/curve_fit.hpp"
#include "pricer/calibration/spread_quotes.hpp"
#include "pricer/checks/series_settling.hpp"

namespace cli {

namespace {

// What both fits start from: the fields of --fit and the opened quotes, or
// the status of the failure already told.
struct FitInput {
    pricer_calibration::FieldList list;
    std::optional<InputFile> file;
    // Look at this before file: when it is set, file may be empty and the run is over; when it is
    // not, the list is usable and the file is open.
    std::optional<int> status;
};

// The list is checked before the file is opened, so a bad list gives status 2 even if the file is
// missing too. openInput tells its own failure, which is why only the status is set for it.
FitInput fitInputOf(std::string_view program, const std::string& fields, const std::string& path) {
    FitInput input{.list = pricer_calibration::readFieldList(fields), .file = {}, .status = {}};
    if (!input.list.problem.empty()) {
        input.status = usageFailure(program, "--fit: " + input.list.problem);
        return input;
    }
    input.file = openInput(program, path);
    if (!input.file) {
        input.status = exitFailure;
    }
    return input;
}

}  // namespace

int runFitCommand(std::string_view program, const pricer_quantities::Record& record,
                  const std::string& fields, const std::string& quotesFile) {
    const FitInput input = fitInputOf(program, fields, quotesFile);
    if (input.status) {
        return *input.status;
    }
    const pricer_calibration::SpreadQuotesOutcome quotes =
        pricer_calibration::readSpreadQuotes(input.file->stream);
    // Reading problems carry the file's name, as they concern its contents; a failed fit below is
    // told without it.
    if (!quotes.problem.empty()) {
        return reportFailure(program, input.file->name + ": " + quotes.problem);
    }
    const pricer_calibration::CurveFit fit =
        pricer_calibration::fitCurve(record, input.list.fields, quotes.quotes);
    if (!fit.problem.empty()) {
        return reportFailure(program, fit.problem);
    }
    // At --steps auto and by the two-factor method every quote's claim at
    // the fitted values must settle.
    std::vector<double> maturities;
    for (const pricer_calibration::SpreadQuote& quote : quotes.quotes) {
        maturities.push_back(quote.T);
    }
    if (const auto unsettled = pricer_checks::unsettledMaturitiesMessage(fit.record, maturities)) {
        return reportFailure(program, *unsettled);
    }
    std::string text;
    // Lines follow the order of the list. member is a pointer to member, so the expression picks
    // this field's fitted value out of fit.record.
    for (const pricer_calibration::ImpliedField* field : input.list.fields) {
        text += std::string(field->name) + "\t" +
                number_text::fieldNumberText(fit.record.*field->member) + "\n";
    }
    text += "rmse_bp\t" + number_text::fieldNumberText(fit.rmseBasisPoints) + "\n";
    text += "iterations\t" + number_text::wholeNumberText(fit.iterations) + "\n";
    return writeStandardOutput(program, text);
}

// The bonds file decides which quantity is fitted: readBondQuotes returns it, fitBonds compares
// the bonds by it, and its name completes the error line, so clean_price prints rmse_clean_price.
int runBondFitCommand(std::string_view program, const pricer_quantities::Record& record,
                      const std::string& fields, const std::string& bondsFile) {
    const FitInput input = fitInputOf(program, fields, bondsFile);
    if (input.status) {
        return *input.status;
    }
    const pricer_calibration::BondQuotesOutcome bonds =
        pricer_calibration::readBondQuotes(input.file->stream, record);
    if (!bonds.problem.empty()) {
        return reportFailure(program, input.file->name + ": " + bonds.problem);
    }
    const pricer_calibration::FieldFit fit =
        pricer_calibration::fitBonds(input.list.fields, bonds.quantity, bonds.bonds);
    if (!fit.problem.empty()) {
        return reportFailure(program, fit.problem);
    }
    const std::string quote(pricer_quantities::definitionOf(bonds.quantity).name);
    std::string text;
    for (const pricer_calibration::ImpliedField* field : input.list.fields) {
        text += std::string(field->name) + "\t" +
                number_text::fieldNumberText(fit.record.*field->member) + "\n";
    }
    text += "rmse_" + quote + "\t" + number_text::fieldNumberText(fit.rmse) + "\n";
    text += "iterations\t" + number_text::wholeNumberText(fit.iterations) + "\n";
    // residuals is read with the index of bonds, so the fit must give one residual per bond in the
    // same order.
    for (std::size_t k = 0; k < bonds.bonds.size(); ++k) {
        text += "residual\t" + bonds.bonds[k].id + "\t" +
                number_text::fieldNumberText(fit.residuals[k]) + "\n";
    }
    return writeStandardOutput(program, text);
}

}  // namespace cli
