/*
 * Drives the open pricing window with clicks and key presses and checks what it shows and what it
 * keeps. Typed text goes through the fields into the dialog's record, a button runs the valuation,
 * and the outcome is read back from the result fields, the report box, the bars, the field tip or
 * the recorded messages. The fixture builds a new dialog for each test, so edits in one do not
 * reach another. Several tests share the figures of the initial record, 64.008418563 and
 * 64.051325, so changing that record or the valuation moves them together.
 */
#include <QSignalSpy>

#include "pricer/bond/coupon_debt.hpp"
#include "pricer/checks/valuation_messages.hpp"
#include "tests/pricer_ui/pricer_dialog_fixture.hpp"

using toolkit::TemplateDialog;

using namespace analytics;
using namespace pricer_bond;
using namespace pricer_commands;
using namespace analytics;

namespace {

namespace control = PricerControl;

TEST_F(PricerDialogTest, OpensWithTheInitialRecord) {
    EXPECT_EQ(dialog.windowTitle(), "Tarnel + Quorvin/Dessamy");
    const std::pair<int, std::string> shown[] = {{control::rho, "-0.25"},
                                                 {control::sigma, "0.2"},
                                                 {control::eta, "0.03162277660168379"},
                                                 {control::beta, "1"},
                                                 {control::alpha, "0.06"},
                                                 {control::r, "0.075"},
                                                 {control::T, "0.5"},
                                                 {control::X, "1.4"},
                                                 {control::omega, "0.3"},
                                                 {control::paymentsPerYear, "52"},
                                                 {control::C, "5"},
                                                 {control::P, "0"},
                                                 {control::d, "0"}};
    for (const auto& [id, expected] : shown) {
        EXPECT_EQ(text(id), expected) << id;
    }
    // The comparison is exact, so the sixteen significant digits shown for eta must parse back to
    // the very double that std::sqrt(0.001) gives. A shorter text would fail here.
    EXPECT_EQ(shownValue(control::eta), std::sqrt(0.001));
    EXPECT_EQ(reportBox()->toPlainText(), "");
    EXPECT_EQ(bar(control::outerBar)->value(), 0);
    EXPECT_EQ(bar(control::innerBar)->value(), 0);
    // The test that presses Enter right after opening relies on this focus.
    EXPECT_EQ(QApplication::focusWidget(), dialog.control(control::runSingle));
    EXPECT_TRUE(field(control::P)->isReadOnly());
    EXPECT_TRUE(field(control::d)->isReadOnly());
    EXPECT_FALSE(field(control::rho)->isReadOnly());
}

TEST_F(PricerDialogTest, RunSingleShowsPDAndTheOneLineReportAndStaysOpen) {
    press(control::runSingle);
    // The tolerance is absolute: 0.5e-9 is half a unit in the ninth decimal, which for
    // 64.008418563 is the eleventh significant digit.
    EXPECT_NEAR(shownValue(control::P), 64.008418563, elevenDigits);
    EXPECT_NEAR(shownValue(control::d), 64.008418563, elevenDigits);
    EXPECT_EQ(reportBox()->toPlainText(), "64.051325\n");
    // The box and report() are compared separately because they can differ: text typed into the
    // box reaches report() only when the dialog next reads its controls.
    EXPECT_EQ(dialog.report(), "64.051325\n");
    EXPECT_EQ(bar(control::outerBar)->value(), 0);
    EXPECT_EQ(bar(control::innerBar)->value(), 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(notifier.messages.isEmpty());
}

TEST_F(PricerDialogTest, TheBarsShowEveryPassAndPaymentDateThenReturnToZeroInnerFirst) {
    // Both bars write to one list, so the comparison also fixes the order between them.
    // QProgressBar emits valueChanged only when the value differs from the last, so a position set
    // twice in a row would appear once.
    std::vector<std::pair<char, int>> shown;
    QObject::connect(bar(control::outerBar), &QProgressBar::valueChanged,
                     [&shown](int value) { shown.emplace_back('o', value); });
    QObject::connect(bar(control::innerBar), &QProgressBar::valueChanged,
                     [&shown](int value) { shown.emplace_back('i', value); });
    press(control::runSingle);

    // 26 weekly dates to T = 0.5: the whole part of ((1/52)/0.5) x j x 100.
    std::vector<std::pair<char, int>> expected;
    for (int pass = 1; pass <= 4; ++pass) {
        // The outer bar moves before the dates of its pass, so it already stands at 100 while the
        // fourth pass runs. Between passes the inner bar goes from 100 straight to 3, with no
        // zero.
        expected.emplace_back('o', 25 * pass);
        for (int j = 1; j <= 26; ++j) {
            // The cast cuts the fraction off, so the grouping of this product matters: a result
            // rounded to just below a whole number would come out one lower.
            expected.emplace_back('i', static_cast<int>((1.0 / 52.0) / 0.5 * j * 100.0));
        }
    }
    expected.emplace_back('i', 0);
    expected.emplace_back('o', 0);
    EXPECT_EQ(shown, expected);
    // The published positions of one pass begin 3, 7, 11, ... and end 92, 96, 100.
    EXPECT_EQ(expected[1].second, 3);
    // Index 0 holds the outer bar's 25, so date j of the first pass is at index j. For j = 7 the
    // position is 7/26 of 100, or 26.92, cut to 26.
    EXPECT_EQ(expected[7].second, 26);
    EXPECT_EQ(expected[26].second, 100);
}

TEST_F(PricerDialogTest, RunSingleTwiceGivesTheSameOneLineReport) {
    press(control::runSingle);
    press(control::runSingle);
    // One line after two runs shows that a run replaces the report; appending would leave two.
    EXPECT_EQ(reportBox()->toPlainText(), "64.051325\n");
}

TEST_F(PricerDialogTest, RetypingTThenRunSingleValuesTheNewBond) {
    retype(control::T, "1");
    // The record has the new T before any button is pressed, since typing alone updates it.
    EXPECT_EQ(dialog.record().T, 1.0);
    press(control::runSingle);
    EXPECT_NEAR(shownValue(control::P), 57.791541365, elevenDigits);
    EXPECT_EQ(text(control::T), "1");
}

TEST_F(PricerDialogTest, AnEmptiedTFieldIsToldAtOnceAndTKeepsItsValue) {
    retype(control::T, "");
    EXPECT_EQ(dialog.record().T, 0.5);
    EXPECT_TRUE(dialog.fieldTip().isVisible());
    EXPECT_EQ(dialog.fieldTip().field(), dialog.control(control::T));
    EXPECT_EQ(dialog.fieldTip().text(), TemplateDialog::notANumberMessage());
    // The user is told by a tip and not by a modal box, so the next click still reaches the
    // window.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The run values the T the record kept, hence the initial record's price. It also writes 0.5
    // back into the emptied field and takes the tip away.
    press(control::runSingle);
    EXPECT_NEAR(shownValue(control::P), 64.008418563, elevenDigits);
    EXPECT_EQ(text(control::T), "0.5");
    EXPECT_FALSE(dialog.fieldTip().isVisible());
}

TEST_F(PricerDialogTest, WhileAFieldHoldsNoNumberTheOtherFieldsStillTakeTheirValues) {
    retype(control::T, "-");
    retype(control::C, "6");
    EXPECT_EQ(dialog.record().T, 0.5);
    EXPECT_EQ(dialog.record().C, 6.0);
    // Typing a good value into C does not clear the tip, which stays with the field that still
    // holds no number.
    EXPECT_EQ(dialog.fieldTip().field(), dialog.control(control::T));
}

TEST_F(PricerDialogTest, EnterRightAfterOpeningPressesRunSingle) {
    pressKey(Qt::Key_Return);
    EXPECT_EQ(reportBox()->toPlainText(), "64.051325\n");
    EXPECT_NEAR(shownValue(control::P), 64.008418563, elevenDigits);
    EXPECT_TRUE(notifier.messages.isEmpty()) << "Run from File was not pressed";
}

TEST_F(PricerDialogTest, EnterOnAFocusedButtonPressesThatButton) {
    pressKey(Qt::Key_Tab);
    // Stops the test here if the tab order has changed, as Enter would then press some other
    // button.
    ASSERT_EQ(QApplication::focusWidget(), dialog.control(control::close));
    pressKey(Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(PricerDialogTest, TextTypedIntoTheReportEntersItAndTheNextCommandEmptiesIt) {
    QTest::mouseClick(reportBox(), Qt::LeftButton);
    typeText("note");
    EXPECT_EQ(dialog.report(), "") << "editing the report box re-reads nothing";
    // C gets the value it already has: the edit itself, not a changed number, makes the dialog
    // read its controls, the report box among them.
    retype(control::C, "5");
    EXPECT_EQ(dialog.report(), "note");
    press(control::runSingle);
    EXPECT_EQ(reportBox()->toPlainText(), "64.051325\n");
}

TEST_F(PricerDialogTest, TheReportBoxLeavesTabAndEnterToTheDialog) {
    QTest::mouseClick(reportBox(), Qt::LeftButton);
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.control(control::runFromFile));
    QTest::mouseClick(reportBox(), Qt::LeftButton);
    pressKey(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog.control(control::d));
    // An empty box shows that neither Tab nor Shift+Tab was entered as a character.
    EXPECT_EQ(reportBox()->toPlainText(), "");
}

TEST_F(PricerDialogTest, OddInputsShowNotANumberWhichReadsBack) {
    // T = 0.01 is shorter than one weekly period, 1/52 = 0.0192.
    retype(control::T, "0.01");
    press(control::runSingle);
    // The sign printed for a NaN varies, so both spellings pass.
    EXPECT_TRUE(text(control::P) == "nan" || text(control::P) == "-nan") << text(control::P);
    EXPECT_EQ(text(control::d), "0");
    EXPECT_EQ(reportBox()->toPlainText(), "0.000000\n");
    // This edit makes the dialog read P again; its "nan" must come back as a NaN and raise no tip.
    retype(control::C, "5");
    EXPECT_FALSE(dialog.fieldTip().isVisible());
    EXPECT_TRUE(std::isnan(dialog.record().P));
}

TEST_F(PricerDialogTest, ARefusedScheduleIsToldWithTheEnginesReasonAndChangesNothing) {
    retype(control::paymentsPerYear, "1e9");
    // Taken before the command so that checkSchedule judges the record the command was given: 1e9
    // payments a year for half a year, or 5e8 dates.
    const PricerRecord before = dialog.record();
    press(control::runSingle);
    const std::optional<ScheduleRefusal> refusal = checkSchedule(before);
    ASSERT_TRUE(refusal.has_value());
    EXPECT_EQ(notifier.messages,
              QStringList{QString::fromStdString(pricer_checks::scheduleRefusalMessage(*refusal))});
    EXPECT_EQ(text(control::P), "0");
    EXPECT_EQ(reportBox()->toPlainText(), "");
    // A refused command leaves the typed text alone, whereas a completed one rewrites the fields
    // from the record.
    EXPECT_EQ(text(control::paymentsPerYear), "1e9");
}

}  // namespace
