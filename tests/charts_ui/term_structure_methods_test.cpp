// The term-structure window's Method: the series, the model's own
// two-factor curves, or both, chosen by keys as a person does, every
// two-factor point brevant-cli --method two-factor --term-structure's bits.
#include <oneapi/tbb/global_control.h>
#include <oneapi/tbb/info.h>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

#include "pricer/model/risky_zero_price.hpp"
#include "pricer/model/term_structure.hpp"
#include "tests/charts_ui/chart_window_support.hpp"
#include "tests/charts_ui/term_structure_window_fixture.hpp"
#include "tests/curves/csv_lines.hpp"
#include "tests/support/record_bits.hpp"

using namespace pricer_model;

namespace {

// A line's fields as text.
std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t at; (at = line.find(',', from)) != std::string::npos; from = at + 1) {
        fields.push_back(line.substr(from, at - from));
    }
    fields.push_back(line.substr(from));
    return fields;
}

// The rows of a CSV below its header, as numbers.
std::vector<std::vector<double>> csvRows(const std::string& csv) {
    std::vector<std::vector<double>> rows;
    const std::vector<std::string> lines = splitLines(csv);
    for (std::size_t k = 1; k < lines.size(); ++k) {
        rows.push_back(numbersOf(lines[k]));
    }
    return rows;
}

// The largest estimate of every claim of curves.
double largestEstimate(const std::vector<TermStructureCurve>& curves) {
    double largest = 0.0;
    for (const TermStructureCurve& curve : curves) {
        for (const ClaimValue& claim : curve.claims) {
            largest = std::max(largest, claim.defaultProbabilityError);
        }
    }
    return largest;
}

class TermStructureMethodsTest : public TermStructureWindowTest {};

// On one thread and on all, a record typed in the dialog after Both was
// chosen: every two-factor point drawn, of the record's X and of another, is
// the command line's for the same maturities, and the series beside it is
// today's.
class TermStructureMethodsThreadsTest : public TermStructureMethodsTest,
                                        public testing::WithParamInterface<int> {};

TEST_P(TermStructureMethodsThreadsTest, BothCurvesAreTheCommandLinesBitForBit) {
    const int threads = GetParam() == 0 ? tbb::info::default_concurrency() : GetParam();
    const tbb::global_control parallelism(tbb::global_control::max_allowed_parallelism,
                                          static_cast<std::size_t>(threads));
    TermStructureWindow& window = openWindow();
    chooseMethod(window, "Both");
    EXPECT_EQ(window.methods(), TermStructureMethods::both);
    retype(PricerControl::X, "1.6");
    ASSERT_TRUE(window.isValuing());
    ASSERT_TRUE(waitForCurves(window));

    const charts::CurveChartView& spreads = *window.chartViews()[0];
    const charts::CurveChartView& probabilities = *window.chartViews()[1];
    const QStringList names{"X = 1.6 (record), series",
                            "X = 1.2, series",
                            "X = 2, series",
                            "X = 3, series",
                            "X = 1.6 (record), two-factor",
                            "X = 1.2, two-factor",
                            "X = 2, two-factor",
                            "X = 3, two-factor"};
    EXPECT_EQ(curveNames(probabilities), names);
    EXPECT_EQ(curveNames(spreads), names);
    for (std::size_t c = 0; c < 4; ++c) {
        const charts::Curve& series = probabilities.curves()[c];
        const charts::Curve& twoFactor = probabilities.curves()[c + 4];
        EXPECT_FALSE(series.dotted || series.dashed);
        EXPECT_TRUE(twoFactor.dotted);
        EXPECT_NE(series.color, twoFactor.color);
    }

    const std::string list = maturityList(window);
    const std::pair<std::size_t, std::string> asked[] = {{0, "1.6"}, {1, "1.2"}, {2, "2"}};
    for (const auto& [curve, X] : asked) {
        const std::string printed = programOutput(
            BREVANT_CLI, {"--method", "two-factor", "--X", X, "--term-structure", list});
        const auto rows = csvRows(printed);
        ASSERT_EQ(rows.size(), window.maturities().size()) << printed;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            ASSERT_EQ(rows[i].size(), 6u);
            const ClaimValue& claim = window.twoFactorCurves()[curve].claims[i];
            ASSERT_TRUE(sameBits(probabilities.curves()[curve + 4].y[i], rows[i][1]))
                << "X " << X << ", T " << rows[i][0];
            ASSERT_TRUE(sameBits(spreads.curves()[curve + 4].y[i], rows[i][4]))
                << "X " << X << ", T " << rows[i][0];
            ASSERT_TRUE(sameBits(claim.riskyZeroPrice, rows[i][3]));
            ASSERT_TRUE(sameBits(claim.defaultProbabilityError, rows[i][5]));
        }
        // The series beside it is the series' own command line's.
        EXPECT_EQ(termStructureCsv(window.curves()[curve].claims),
                  programOutput(BREVANT_CLI, {"--X", X, "--term-structure", list}));
    }

    const double largest = largestEstimate(window.twoFactorCurves());
    EXPECT_TRUE(window.statusText().startsWith(
        QStringLiteral("4 curves of 120 maturities by the series and the two-factor method "
                       "(largest error estimate %1), valued in ")
            .arg(largest, 0, 'g', 3)))
        << window.statusText().toStdString();
    // X 1.2's solve, with its crowded short maturities, settles too: the
    // command line tells nothing and the status no shortfall.
    const ProgramRun settled =
        runProgram(BREVANT_CLI, {"--method", "two-factor", "--X", "1.2", "--term-structure", list});
    EXPECT_EQ(settled.exitStatus, 0);
    EXPECT_EQ(settled.err, "");
    EXPECT_FALSE(window.statusText().contains(QStringLiteral("two-factor default probability")))
        << window.statusText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Threads, TermStructureMethodsThreadsTest, testing::Values(1, 0),
                         [](const testing::TestParamInfo<int>& threads) {
                             return threads.param == 1 ? std::string("OneThread")
                                                       : std::string("AllThreads");
                         });

// The Method sits between Other X and Steps in the tab order, reads Series
// at first, and the Steps, which belong to the series, rest while the
// two-factor method alone is drawn; back to Series, today's curves return.
TEST_F(TermStructureMethodsTest, TheTwoFactorMethodAloneAndBackToTheSeries) {
    TermStructureWindow& window = openWindow();
    auto* methods = window.findChild<QComboBox*>();
    auto* others = window.findChild<QLineEdit*>();
    auto* steps = window.findChild<QSpinBox*>();
    ASSERT_NE(methods, nullptr);
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(methods->currentText(), "Series");
    EXPECT_EQ(window.methods(), TermStructureMethods::series);
    QStringList entries;
    for (int k = 0; k < methods->count(); ++k) {
        entries << methods->itemText(k);
    }
    EXPECT_EQ(entries, (QStringList{"Series", "Two-factor", "Both"}));
    others->setFocus();
    QTest::keyClick(others, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), methods);
    QTest::keyClick(methods, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), steps);

    const std::vector<charts::Curve> todaysSpreads = window.chartViews()[0]->curves();
    const std::vector<charts::Curve> todaysProbabilities = window.chartViews()[1]->curves();
    const QString todaysStatus = window.statusText();
    EXPECT_TRUE(todaysStatus.startsWith("4 curves of 120 maturities, valued in "))
        << todaysStatus.toStdString();

    chooseMethod(window, "Two-factor");
    EXPECT_FALSE(steps->isEnabled());
    EXPECT_TRUE(steps->toolTip().contains("two-factor method takes no steps"));
    EXPECT_TRUE(window.curves().empty());
    ASSERT_EQ(window.twoFactorCurves().size(), 4u);
    EXPECT_EQ(curveNames(*window.chartViews()[1]),
              (QStringList{"X = 1.4 (record), two-factor", "X = 1.2, two-factor",
                           "X = 2, two-factor", "X = 3, two-factor"}));
    EXPECT_TRUE(window.statusText().startsWith(
        "4 curves of 120 maturities by the two-factor method (largest error estimate "))
        << window.statusText().toStdString();
    // "Save Data..." writes what is drawn: the command line's two-factor curve.
    const QString path = folder.filePath("two-factor.csv");
    EXPECT_TRUE(saveThroughDialog(window, "Save Data...", path).opened);
    EXPECT_EQ(fileBytes(path),
              programOutput(BREVANT_CLI,
                            {"--method", "two-factor", "--term-structure", maturityList(window)}));

    chooseMethod(window, "Series");
    EXPECT_TRUE(steps->isEnabled());
    EXPECT_TRUE(window.twoFactorCurves().empty());
    for (const auto& [view, today] : {std::pair{window.chartViews()[0], &todaysSpreads},
                                      std::pair{window.chartViews()[1], &todaysProbabilities}}) {
        ASSERT_EQ(view->curves().size(), today->size());
        for (std::size_t c = 0; c < today->size(); ++c) {
            const charts::Curve& curve = view->curves()[c];
            EXPECT_EQ(curve.name, (*today)[c].name);
            EXPECT_EQ(curve.color, (*today)[c].color);
            EXPECT_FALSE(curve.dashed || curve.dotted);
            ASSERT_EQ(curve.y.size(), (*today)[c].y.size());
            for (std::size_t i = 0; i < curve.y.size(); ++i) {
                ASSERT_TRUE(sameBits(curve.y[i], (*today)[c].y[i]));
            }
        }
    }
    EXPECT_TRUE(window.statusText().startsWith("4 curves of 120 maturities, valued in "))
        << window.statusText().toStdString();
}

// With both drawn, "Save Data..." writes the record's curve by both methods:
// the series' columns as its command line prints them, then the two-factor
// numbers as --method two-factor prints them.
TEST_F(TermStructureMethodsTest, SavedDataCarriesBothMethodsColumns) {
    retype(PricerControl::omega, "0.45");
    TermStructureWindow& window = openWindow();
    chooseMethod(window, "Both");
    const QString path = folder.filePath("both.csv");
    EXPECT_TRUE(saveThroughDialog(window, "Save Data...", path).opened);
    EXPECT_TRUE(notifier.messages.isEmpty()) << notifier.messages.join('\n').toStdString();

    const std::string list = maturityList(window);
    const std::vector<std::string> series =
        splitLines(programOutput(BREVANT_CLI, {"--omega", "0.45", "--term-structure", list}));
    const std::vector<std::string> twoFactor = splitLines(programOutput(
        BREVANT_CLI, {"--method", "two-factor", "--omega", "0.45", "--term-structure", list}));
    ASSERT_EQ(series.size(), window.maturities().size() + 1);
    ASSERT_EQ(twoFactor.size(), series.size());
    std::string expected =
        series[0] +
        ",two_factor_default_probability,two_factor_risky_zero_price,two_factor_spread_bp,"
        "two_factor_default_probability_error\n";
    for (std::size_t k = 1; k < series.size(); ++k) {
        const std::vector<std::string> fields = fieldsOf(twoFactor[k]);
        ASSERT_EQ(fields.size(), 6u);
        ASSERT_EQ(fields[0], fieldsOf(series[k])[0]) << "the same T";
        ASSERT_EQ(fields[2], fieldsOf(series[k])[2]) << "the same discount factor";
        expected += series[k] + ',' + fields[1] + ',' + fields[3] + ',' + fields[4] + ',' +
                    fields[5] + '\n';
    }
    EXPECT_EQ(fileBytes(path), expected);
}

// Both methods at the series' auto steps: the status gives each method's
// largest estimate, and the saved series' columns keep their estimate.
TEST_F(TermStructureMethodsTest, BothMethodsAtAutoStepsGiveEachMethodsEstimate) {
    TermStructureWindow& window = openWindow();
    chooseMethod(window, "Both");
    ASSERT_NO_FATAL_FAILURE(typeSteps(window, "auto"));
    const double series = largestEstimate(window.curves());
    const double twoFactor = largestEstimate(window.twoFactorCurves());
    EXPECT_TRUE(window.statusText().startsWith(
        QStringLiteral("4 curves of 120 maturities by the series at auto steps (largest error "
                       "estimate %1) and the two-factor method (largest error estimate %2), "
                       "valued in ")
            .arg(series, 0, 'g', 3)
            .arg(twoFactor, 0, 'g', 3)))
        << window.statusText().toStdString();
    const QString path = folder.filePath("auto.csv");
    EXPECT_TRUE(saveThroughDialog(window, "Save Data...", path).opened);
    const std::string saved = fileBytes(path);
    EXPECT_EQ(
        saved.substr(0, saved.find('\n')),
        "T,default_probability,discount_factor,risky_zero_price,spread_bp,"
        "default_probability_error,two_factor_default_probability,"
        "two_factor_risky_zero_price,two_factor_spread_bp,two_factor_default_probability_error");
    EXPECT_EQ(splitLines(saved)[1],
              splitLines(termStructureCsv(window.curves()[0].claims, true))[1] + ',' +
                  fieldNumberText(window.twoFactorCurves()[0].claims[0].defaultProbability) + ',' +
                  fieldNumberText(window.twoFactorCurves()[0].claims[0].riskyZeroPrice) + ',' +
                  fieldNumberText(creditSpreadBasisPoints(window.twoFactorCurves()[0].claims[0])) +
                  ',' +
                  fieldNumberText(window.twoFactorCurves()[0].claims[0].defaultProbabilityError));
}

// A record with no two-factor equation (sigma 0, inside the model's ranges)
// says so in the command line's words; the series is still drawn, the
// two-factor curves are not.
TEST_F(TermStructureMethodsTest, ARecordWithoutTheEquationSaysSoAndKeepsTheSeries) {
    TermStructureWindow& window = openWindow();
    chooseMethod(window, "Both");
    retype(PricerControl::sigma, "0");
    ASSERT_TRUE(waitForCurves(window));
    const ProgramRun printed = runProgram(BREVANT_CLI, {"--method", "two-factor", "--sigma", "0",
                                                        "--term-structure", maturityList(window)});
    EXPECT_EQ(printed.exitStatus, 1);
    const std::string prefix = "brevant-cli: ";
    ASSERT_TRUE(printed.err.starts_with(prefix)) << printed.err;
    const std::string message =
        printed.err.substr(prefix.size(), printed.err.size() - prefix.size() - 1);
    ASSERT_EQ(message.find('\n'), std::string::npos) << "one message: " << printed.err;
    const QString finding = QString::fromStdString(message);
    // Q near 0 at sigma 0, the series' sums fall by a few 1e-16 as well: that
    // is told first, as the series' command line tells it.
    EXPECT_TRUE(window.statusText().endsWith(". T" + finding.mid(1)))
        << window.statusText().toStdString();
    EXPECT_TRUE(window.statusText().startsWith(
        "4 curves of 120 maturities by the series and the two-factor method, valued in "))
        << window.statusText().toStdString();
    QLabel* status = statusLabel(window);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->toolTip().endsWith("\n" + finding)) << status->toolTip().toStdString();
    EXPECT_EQ(curveNames(*window.chartViews()[1]),
              (QStringList{"X = 1.4 (record), series", "X = 1.2, series", "X = 2, series",
                           "X = 3, series"}));
    CreditParams claim = creditParamsOf(dialog.record());
    claim.T = window.maturities()[50];
    EXPECT_TRUE(sameBits(window.chartViews()[1]->curves()[0].y[50], defaultProbability(claim)));

    // The two-factor method alone draws nothing and says why.
    chooseMethod(window, "Two-factor");
    EXPECT_TRUE(window.chartViews()[1]->curves().empty());
    EXPECT_EQ(window.statusText(),
              "4 curves of 120 maturities by the two-factor method, valued in " +
                  window.statusText().section(' ', 11, 11) + " ms. T" + finding.mid(1));
}

// The two-factor curves are valued off the window's thread as the series'
// are: a record typed while they are valued stops that run, and only the
// latest record's curves are shown.
TEST_F(TermStructureMethodsTest, ARecordChangeCancelsTheTwoFactorRunUnderWay) {
    const tbb::global_control oneThread(tbb::global_control::max_allowed_parallelism, 1);
    TermStructureWindow& window = openWindow();
    chooseMethod(window, "Two-factor");
    ASSERT_NO_FATAL_FAILURE(retypeSigmaWhileItIsValued(window));
    const auto rows =
        csvRows(programOutput(BREVANT_CLI, {"--method", "two-factor", "--sigma", "0.25",
                                            "--term-structure", maturityList(window)}));
    ASSERT_EQ(rows.size(), window.maturities().size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_TRUE(sameBits(window.chartViews()[1]->curves()[0].y[i], rows[i][1]))
            << "T " << rows[i][0];
    }
}

}  // namespace
