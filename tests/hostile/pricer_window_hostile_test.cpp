// Brevant's window under extreme records and failures, driven by a person's
// keys and clicks: it shows what the valuation gives (nan included), tells a
// refused schedule or a missing "data.txt" in a message, stays usable, and
// never loses what the user typed.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "number_text/field_number.hpp"
#include "pricer/ui/pricer_dialog.hpp"
#include "pricer/ui/pricer_templates.hpp"
#include "tests/hostile/hostile_files.hpp"
#include "tests/pricer_ui/pricer_dialog_fixture.hpp"
#include "tests/support/record_bits.hpp"
#include "tests/toolkit/window_test_support.hpp"
#include "toolkit/field_tip.hpp"
#include "toolkit/message_notifier.hpp"
#include "toolkit/multi_line_box.hpp"

using namespace number_text;

namespace {

namespace control = PricerControl;

constexpr const auto& inputFields = pricerInputFields;
constexpr int everyField[] = {
    control::rho, control::sigma, control::eta, control::beta,  control::alpha,
    control::r,   control::T,     control::X,   control::omega, control::paymentsPerYear,
    control::C,   control::P,     control::d};

// The published "Run Single" of the initial record, to 11 significant digits.
constexpr double initialP = 64.008418563;

void expectSameRecord(const PricerRecord& actual, const PricerRecord& expected) {
    EXPECT_EQ(recordDifference(actual, expected), "");
}

// The pricing window with a folder of its own as the current directory, where
// "Run from File" looks for data.txt.
class PricerWindow : public PricerDialogTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(directory.isValid());
        previousDirectory = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(directory.path()));
        PricerDialogTest::SetUp();
    }
    void TearDown() override {
        PricerDialogTest::TearDown();
        QDir::setCurrent(previousDirectory);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no box may be left open";
    }

    std::map<int, std::string> texts() const {
        std::map<int, std::string> shown;
        for (const int id : everyField) {
            shown[id] = text(id);
        }
        return shown;
    }
    void writeDataFile(const QByteArray& contents) {
        QFile file(directory.filePath("data.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    // The window computes again: the initial record typed back in gives the
    // published result.
    void expectUsableWithInitialRecord(const std::map<int, std::string>& initialTexts) {
        for (const int id : inputFields) {
            if (text(id) != initialTexts.at(id)) {
                retype(id, QString::fromStdString(initialTexts.at(id)));
            }
        }
        EXPECT_FALSE(dialog.fieldTip().isVisible());
        press(control::runSingle);
        EXPECT_NEAR(shownValue(control::P), initialP, elevenDigits);
        EXPECT_EQ(reportBox()->text(), "64.051325\n");
    }

    QTemporaryDir directory;
    QString previousDirectory;
};

enum class Outcome {
    // paymentsPerYear x T below 1 or not a number: P is 0/0, d and m are 0.
    noPaymentDate,
    // More than 100,000 payment dates: refused, told, nothing changes.
    refused,
    // Every price is nan: so are P, d and m.
    notANumber,
};

struct WindowExtreme {
    std::string name;
    std::vector<std::pair<int, QString>> typed;
    Outcome outcome;
    QString refusedDates = {};
};

void PrintTo(const WindowExtreme& value, std::ostream* out) {
    *out << value.name;
}

std::vector<std::pair<int, QString>> everyFieldNan() {
    std::vector<std::pair<int, QString>> typed;
    for (const int id : inputFields) {
        typed.emplace_back(id, QStringLiteral("nan"));
    }
    return typed;
}

std::vector<WindowExtreme> windowExtremes() {
    return {
        {"payments_per_year_zero", {{control::paymentsPerYear, "0"}}, Outcome::noPaymentDate},
        {"payments_per_year_negative", {{control::paymentsPerYear, "-52"}}, Outcome::noPaymentDate},
        {"payments_per_year_nan", {{control::paymentsPerYear, "nan"}}, Outcome::noPaymentDate},
        {"payments_per_year_1e9",
         {{control::paymentsPerYear, "1e9"}},
         Outcome::refused,
         "500000000"},
        {"maturity_1e308", {{control::T, "1e308"}}, Outcome::refused, "inf"},
        {"maturity_nan", {{control::T, "nan"}}, Outcome::noPaymentDate},
        {"maturity_negative", {{control::T, "-0.5"}}, Outcome::noPaymentDate},
        {"beta_zero", {{control::beta, "0"}}, Outcome::notANumber},
        {"every_field_nan", everyFieldNan(), Outcome::noPaymentDate},
    };
}

class PricerWindowExtreme : public PricerWindow,
                            public testing::WithParamInterface<WindowExtreme> {};

TEST_P(PricerWindowExtreme, ShowsTheResultKeepsTheFieldsAndStaysUsable) {
    const WindowExtreme& extreme = GetParam();
    const std::map<int, std::string> initialTexts = texts();
    std::map<int, std::string> typedTexts = initialTexts;
    for (const auto& [id, typed] : extreme.typed) {
        retype(id, typed);
        typedTexts[id] = typed.toStdString();
    }
    EXPECT_FALSE(dialog.fieldTip().isVisible()) << "every value typed is a number";
    const PricerRecord typedRecord = dialog.record();

    press(control::runSingle);

    for (const int id : inputFields) {
        EXPECT_EQ(text(id), typedTexts[id]) << "field " << id;
    }
    EXPECT_EQ(bar(control::outerBar)->value(), 0);
    EXPECT_EQ(bar(control::innerBar)->value(), 0);
    switch (extreme.outcome) {
        case Outcome::refused:
            ASSERT_EQ(notifier.messages.size(), 1);
            EXPECT_TRUE(notifier.messages[0].contains(extreme.refusedDates))
                << notifier.messages[0].toStdString();
            EXPECT_TRUE(notifier.messages[0].contains("100000"))
                << notifier.messages[0].toStdString();
            EXPECT_EQ(text(control::P), initialTexts.at(control::P));
            EXPECT_EQ(text(control::d), initialTexts.at(control::d));
            EXPECT_EQ(reportBox()->text(), "");
            expectSameRecord(dialog.record(), typedRecord);
            break;
        case Outcome::noPaymentDate:
            EXPECT_TRUE(notifier.messages.isEmpty());
            EXPECT_EQ(withUnsignedNan(text(control::P)), "nan");
            EXPECT_EQ(text(control::d), "0");
            EXPECT_EQ(reportBox()->text(), "0.000000\n");
            break;
        case Outcome::notANumber:
            EXPECT_TRUE(notifier.messages.isEmpty());
            EXPECT_EQ(withUnsignedNan(text(control::P)), "nan");
            EXPECT_EQ(withUnsignedNan(text(control::d)), "nan");
            EXPECT_EQ(withUnsignedNan(reportBox()->text()), "nan\n");
            break;
    }
    expectUsableWithInitialRecord(initialTexts);
}

INSTANTIATE_TEST_SUITE_P(Records, PricerWindowExtreme, testing::ValuesIn(windowExtremes()),
                         [](const testing::TestParamInfo<WindowExtreme>& testInfo) {
                             return testInfo.param.name;
                         });

// A field that holds no number fails every re-read while it stays, but the
// other fields keep what was typed into them, and the record takes it.
TEST_F(PricerWindow, AFailedReReadLosesNothingTypedElsewhere) {
    retype(control::sigma, "0.25");
    retype(control::T, "");
    EXPECT_TRUE(dialog.fieldTip().isVisible());
    retype(control::X, "1.3");
    retype(control::C, "6");

    EXPECT_EQ(text(control::sigma), "0.25");
    EXPECT_EQ(text(control::T), "");
    EXPECT_EQ(text(control::X), "1.3");
    EXPECT_EQ(text(control::C), "6");
    EXPECT_EQ(dialog.record().sigma, 0.25);
    EXPECT_EQ(dialog.record().T, 0.5) << "the value last read";
    EXPECT_EQ(dialog.record().X, 1.3);
    EXPECT_EQ(dialog.record().C, 6.0);
    EXPECT_EQ(dialog.report(), "");

    press(control::runSingle);
    EXPECT_EQ(text(control::T), "0.5") << "the value the run used";
    EXPECT_EQ(text(control::sigma), "0.25");
    EXPECT_EQ(text(control::X), "1.3");
    EXPECT_EQ(text(control::C), "6");
    EXPECT_TRUE(std::isfinite(dialog.record().P));
    EXPECT_EQ(std::count(dialog.report().begin(), dialog.report().end(), '\n'), 1);
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST_F(PricerWindow, ARefusedScheduleChangesNoFieldNoRecordAndNoReport) {
    press(control::runSingle);
    retype(control::paymentsPerYear, "1e9");
    const std::map<int, std::string> before = texts();
    const PricerRecord record = dialog.record();

    press(control::runSingle);
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_EQ(texts(), before);
    expectSameRecord(dialog.record(), record);
    EXPECT_EQ(dialog.report(), "64.051325\n");
    EXPECT_EQ(reportBox()->text(), "64.051325\n");

    // And the same refused schedule through "Run from File": every line is
    // reported with P and m as nan and the lines are told.
    writeDataFile("0.5,5,1.4,-0.25\n");
    press(control::runFromFile);
    ASSERT_EQ(notifier.messages.size(), 2);
    EXPECT_TRUE(notifier.messages[1].contains("500000000")) << notifier.messages[1].toStdString();
    EXPECT_EQ(withUnsignedNan(dialog.report()), "-0.250000\t0.500000\t5.000000\tnan\tnan\n");
    EXPECT_EQ(shownValue(control::paymentsPerYear), 1e9) << "shown again from the record";
}

// A missing "data.txt": the command values nothing; the fields and the record
// stay as they were and the report text is left empty.
TEST_F(PricerWindow, AMissingDataFileChangesNoFieldAndNoRecord) {
    press(control::runSingle);
    retype(control::sigma, "0.25");
    const std::map<int, std::string> before = texts();
    const PricerRecord record = dialog.record();

    press(control::runFromFile);
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_TRUE(notifier.messages[0].contains("data.txt")) << notifier.messages[0].toStdString();
    EXPECT_EQ(texts(), before);
    expectSameRecord(dialog.record(), record);
    EXPECT_EQ(dialog.report(), "");
}

// A "data.txt" that is no regular file is refused at once, without waiting
// for a writer or reading a device without end, and told like a missing one.
struct NotAFile {
    std::string name;
    std::function<bool(const QString& path)> make;
    QString reason;  // the system's words follow the window's locale: then empty
};

void PrintTo(const NotAFile& value, std::ostream* out) {
    *out << value.name;
}

class PricerWindowDataFile : public PricerWindow, public testing::WithParamInterface<NotAFile> {};

TEST_P(PricerWindowDataFile, ThatIsNoRegularFileIsToldAndChangesNothing) {
    const NotAFile& kind = GetParam();
    ASSERT_TRUE(kind.make(directory.filePath("data.txt")));
    press(control::runSingle);
    const std::map<int, std::string> before = texts();
    const PricerRecord record = dialog.record();

    press(control::runFromFile);
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_TRUE(notifier.messages[0].contains("data.txt\": " + kind.reason))
        << notifier.messages[0].toStdString();
    EXPECT_EQ(texts(), before);
    expectSameRecord(dialog.record(), record);
    EXPECT_EQ(dialog.report(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PricerWindowDataFile,
    testing::Values(NotAFile{"fifo_without_a_writer",
                             [](const QString& path) {
                                 return mkfifo(path.toLocal8Bit().constData(), 0600) == 0;
                             },
                             "Not a regular file"},
                    NotAFile{"endless_device",
                             [](const QString& path) { return QFile::link("/dev/zero", path); },
                             "Not a regular file"},
                    NotAFile{"directory", [](const QString& path) { return QDir().mkdir(path); },
                             ""}),
    [](const testing::TestParamInfo<NotAFile>& test) { return test.param.name; });

// nan results are shown, read back as numbers at the next edit, and leave
// the window usable.
TEST_F(PricerWindow, NanResultsKeepTheFieldsAndReadBack) {
    const std::map<int, std::string> initialTexts = texts();
    retype(control::T, "0.01");
    press(control::runSingle);
    EXPECT_EQ(withUnsignedNan(text(control::P)), "nan");
    EXPECT_EQ(text(control::d), "0");
    EXPECT_EQ(reportBox()->text(), "0.000000\n");
    for (const int id : inputFields) {
        EXPECT_EQ(text(id), id == control::T ? std::string("0.01") : initialTexts.at(id));
    }

    retype(control::C, "6");
    EXPECT_FALSE(dialog.fieldTip().isVisible()) << "the shown nan reads back";
    EXPECT_TRUE(std::isnan(dialog.record().P));
    EXPECT_EQ(dialog.record().C, 6.0);
    EXPECT_EQ(dialog.report(), "0.000000\n");

    // A batch line with no payment date does the same.
    writeDataFile("0.01,5,1.4,-0.25\n");
    press(control::runFromFile);
    EXPECT_EQ(withUnsignedNan(dialog.report()), "-0.250000\t0.010000\t5.000000\tnan\t0.000000\n");
    EXPECT_EQ(withUnsignedNan(text(control::P)), "nan");
    EXPECT_EQ(text(control::d), "0");
    EXPECT_TRUE(notifier.messages.isEmpty());

    expectUsableWithInitialRecord(initialTexts);
}

}  // namespace
