/*
 * Drives the discount sum window as a user would, with mouse clicks, typed text and keys, and
 * checks fields, report box, progress bar and focus. OK takes the fields into the record, runs the
 * tabulation and shows the integral and report; Zeros and edits change inputs and leave the last
 * results standing. Tests compare the shown text with the dialog's own values, since the two could
 * drift apart. Each test gets a new window from the fixture, so none depends on what another left
 * behind.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "discount_sum/ui/discount_sum_dialog.hpp"
#include "discount_sum/ui/discount_sum_templates.hpp"
#include "number_text/field_number.hpp"
#include "tests/discount_sum_ui/discount_sum_dialog_fixture.hpp"
#include "tests/toolkit/window_test_support.hpp"
#include "toolkit/dialog_units.hpp"
#include "toolkit/field_tip.hpp"
#include "toolkit/message_notifier.hpp"
#include "toolkit/multi_line_box.hpp"

using toolkit::DialogBaseUnits;
using toolkit::DialogRect;
using toolkit::DialogSize;
using toolkit::pixelRect;
using toolkit::pixelSize;

using namespace number_text;

namespace {

namespace Control = DiscountSumControl;

// Published figures of the tabulation: the initial record and "Zeros".
constexpr double initialIntegral = 16.553897;
constexpr double zerosIntegral = 13.328336;
// Half a unit of the sixth decimal, which is the eighth digit for a number with two digits before
// the point.
constexpr double halfUnitOfEighthDigit = 0.5e-6;  // both integrals lie in [10, 100)
constexpr std::size_t reportLength = 989002;
// One line per maturity, 0.01 apart up to 500.
constexpr std::size_t reportLines = 50000;
const std::string initialReportStart =
    "0.010000\t0.999251\n0.020000\t0.998504\n0.030000\t0.997759\n";
const std::string lastReportLine = "500.000000\t0.000000\n";

// Positions the bar held each time it was drawn.
class PaintedPositions final : public QObject {
  public:
    // Sees the paint event before the bar handles it, and returns false so that the bar is still
    // drawn. The cast is unchecked: install this filter on a progress bar and on nothing else.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            positions.push_back(static_cast<QProgressBar*>(watched)->value());
        }
        return false;
    }
    std::vector<int> positions;
};

std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Moves on by one character after each match, so overlapping matches count too. The part must not
// be empty.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Gives the tests here their own suite name while the fixture stays reusable.
class DiscountSumWindow : public DiscountSumDialogTest {};

TEST_F(DiscountSumWindow, OpensWithTheInitialRecordAndTheFocusOnOk) {
    EXPECT_EQ(dialog.windowTitle(), "Ondrelle");
    EXPECT_EQ(text(Control::r), "0.075");
    EXPECT_EQ(text(Control::alpha), "0.06");
    EXPECT_EQ(text(Control::beta), "1");
    EXPECT_EQ(text(Control::eta), "0.03162277660168379");
    EXPECT_EQ(text(Control::integral), "0");
    EXPECT_TRUE(reportBox()->document()->isEmpty());
    EXPECT_EQ(dialog.report(), "");
    EXPECT_EQ(bar()->value(), 0);
    EXPECT_EQ(bar()->minimum(), 0);
    EXPECT_EQ(bar()->maximum(), 100);
    EXPECT_EQ(QApplication::focusWidget(), button(Control::ok));
    // Exact equality holds because the field shows enough digits to read back as the same double;
    // a shortened text would change eta on the first re-read.
    EXPECT_EQ(dialog.params().eta, std::sqrt(0.001));
}

struct PlacedControl {
    int id;
    DialogRect rect;
};

TEST_F(DiscountSumWindow, TheTitleBarCarriesTheOne32PixelChart) {
    ASSERT_NE(dialog.windowHandle(), nullptr);
    const QIcon icon = dialog.windowHandle()->icon();
    // One size and no scaled copies, so the list must hold exactly this entry.
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(32, 32)});
    // The chart's navy ground left of its axis.
    EXPECT_EQ(icon.pixmap(32).toImage().pixelColor(5, 16), QColor(28, 58, 118));
}

TEST_F(DiscountSumWindow, ControlsSitWhereTheTemplatePutsThem) {
    // Template positions are in dialog units, which depend on the font. Converting the expected
    // rectangles with the dialog's own base units keeps the test independent of the machine's font
    // size.
    const DialogBaseUnits units = dialog.controls().baseUnits;
    EXPECT_EQ(dialog.size(), pixelSize(DialogSize{211, 75}, units));
    EXPECT_EQ(dialog.pos(), QPoint(0, 0)) << "not centred";
    const PlacedControl placed[] = {
        {Control::ok, {154, 28, 50, 16}},     {Control::cancel, {154, 44, 50, 16}},
        {Control::r, {33, 7, 50, 13}},        {Control::alpha, {33, 23, 50, 13}},
        {Control::beta, {33, 39, 50, 13}},    {Control::eta, {33, 55, 50, 13}},
        {Control::integral, {91, 7, 57, 13}}, {Control::report, {91, 23, 57, 45}},
        {Control::bar, {155, 61, 49, 7}},     {Control::zeros, {154, 7, 50, 17}},
    };
    for (const PlacedControl& control : placed) {
        EXPECT_EQ(dialog.control(control.id)->geometry(), pixelRect(control.rect, units))
            << "control " << control.id;
    }
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    const auto label = std::find_if(labels.begin(), labels.end(), [](QLabel* candidate) {
        // One label carries all four names. The blank lines between them place each name beside
        // its field, so changing the text would shift the names against the fields.
        return candidate->text() == "r\n\nalpha\n\nbeta\n\neta";
    });
    ASSERT_NE(label, labels.end());
    EXPECT_EQ((*label)->geometry(), pixelRect({7, 9, 22, 58}, units));
    EXPECT_TRUE(field(Control::integral)->isReadOnly());
    EXPECT_TRUE(reportBox()->isReadOnly());
    EXPECT_EQ(static_cast<QPushButton*>(button(Control::ok))->text(), "OK");
    EXPECT_EQ(static_cast<QPushButton*>(button(Control::cancel))->text(), "Cancel");
    EXPECT_EQ(static_cast<QPushButton*>(button(Control::zeros))->text(), "Zeros");
}

TEST_F(DiscountSumWindow, TabWalksTheTabStopsInTemplateOrder) {
    // The focus starts on OK, so the first Tab reaches Cancel and the ninth wraps round to OK. The
    // read-only integral and report are tab stops too; the bar is not.
    const int order[] = {Control::cancel, Control::r,     Control::alpha,
                         Control::beta,   Control::eta,   Control::integral,
                         Control::report, Control::zeros, Control::ok};
    for (int id : order) {
        pressKey(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dialog.control(id)) << "expected control " << id;
    }
}

TEST_F(DiscountSumWindow, OkRunsTheInitialRecordAndKeepsTheWindowOpen) {
    // The spy and the paint filter must be in place before the click, because the run is over when
    // press returns.
    QSignalSpy positions(bar(), &QProgressBar::valueChanged);
    PaintedPositions painted;
    bar()->installEventFilter(&painted);
    press(Control::ok);

    EXPECT_NEAR(shownValue(Control::integral), initialIntegral, halfUnitOfEighthDigit);
    EXPECT_NEAR(dialog.integral(), initialIntegral, halfUnitOfEighthDigit);
    const std::string shown = reportBox()->text();
    EXPECT_EQ(shown.size(), reportLength);
    EXPECT_EQ(lineCount(shown), reportLines);
    EXPECT_TRUE(shown.starts_with(initialReportStart));
    EXPECT_TRUE(shown.ends_with(lastReportLine));
    EXPECT_NE(shown.find("\n1.000000\t0.932956\n"), std::string::npos);
    EXPECT_NE(shown.find("\n10.000000\t0.542944\n"), std::string::npos);
    EXPECT_NE(shown.find("\n100.000000\t0.002565\n"), std::string::npos);
    // The same report exists in three places: the dialog's member, the text the box remembers and
    // the document it draws. All three must agree.
    EXPECT_EQ(dialog.report(), shown);
    // What the box draws, not only what it remembers: one line per report line.
    EXPECT_EQ(reportBox()->toPlainText().toStdString(), shown);
    // The newline that ends the last line opens one more, empty block, hence the 1 added.
    EXPECT_EQ(reportBox()->document()->blockCount(), static_cast<int>(reportLines) + 1);

    // The bar rose by one at a time to 100, each step drawn during the run,
    // and went back to 0 afterwards.
    std::vector<int> seen;
    for (const QList<QVariant>& change : positions) {
        seen.push_back(change[0].toInt());
    }
    // valueChanged is sent when the value really changes. The 500 steps that share a position thus
    // give one signal, and the run gives 101 in all: 1 to 100, then 0.
    std::vector<int> expected;
    for (int position = 1; position <= 100; ++position) {
        expected.push_back(position);
    }
    expected.push_back(0);
    EXPECT_EQ(seen, expected);
    // A signal alone doesn't prove that anything was drawn, so three positions are looked up among
    // the recorded paints. A bar repainted after the run alone would miss them.
    for (int position : {1, 50, 100}) {
        EXPECT_NE(std::find(painted.positions.begin(), painted.positions.end(), position),
                  painted.positions.end())
            << "position " << position << " was not drawn while the run went on";
    }
    EXPECT_EQ(bar()->value(), 0);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(text(Control::r), "0.075");
}

TEST_F(DiscountSumWindow, EnterRunsFromOkAndFromAnInputField) {
    pressKey(Qt::Key_Return);  // the focus is on OK
    EXPECT_NEAR(shownValue(Control::integral), initialIntegral, halfUnitOfEighthDigit);

    // Pressing Zeros moves the inputs away from the first run. The new integral below can then
    // come from nothing but a second run, started by Enter in the eta field.
    press(Control::zeros);
    QTest::mouseClick(field(Control::eta), Qt::LeftButton);
    // The keypad's Enter is a different key code from Return and has to work as well.
    pressKey(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_NEAR(shownValue(Control::integral), zerosIntegral, halfUnitOfEighthDigit);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(DiscountSumWindow, OkTwiceGivesOneReport) {
    press(Control::ok);
    const std::string first = dialog.report();
    press(Control::ok);
    // A second run replaces the report; appending would double its length to 1978004 characters.
    EXPECT_EQ(dialog.report(), first);
    EXPECT_EQ(reportBox()->text().size(), reportLength);
    EXPECT_EQ(reportBox()->document()->blockCount(), static_cast<int>(reportLines) + 1);
    EXPECT_NEAR(shownValue(Control::integral), initialIntegral, halfUnitOfEighthDigit);
}

TEST_F(DiscountSumWindow, ZerosChangesOnlyAlphaBetaEtaAndItsRunGivesThePublishedSum) {
    // Runs first so that there are results on show, which Zeros must then leave untouched.
    press(Control::ok);
    const std::string integralShown = text(Control::integral);
    const std::string reportShown = reportBox()->text();

    press(Control::zeros);
    EXPECT_EQ(shownValue(Control::alpha), 0.0);
    // Beta is tiny but not zero, since a beta of exactly 0 gives results that are not numbers.
    EXPECT_EQ(shownValue(Control::beta), 1e-8);
    EXPECT_EQ(shownValue(Control::eta), 0.0);
    EXPECT_EQ(text(Control::r), "0.075");
    EXPECT_EQ(text(Control::integral), integralShown);
    EXPECT_EQ(reportBox()->text(), reportShown);
    EXPECT_EQ(dialog.report(), reportShown);
    EXPECT_EQ(dialog.params().r, 0.075);

    // The preset takes effect in the results with the next OK, not with the button itself.
    press(Control::ok);
    EXPECT_NEAR(shownValue(Control::integral), zerosIntegral, halfUnitOfEighthDigit);
    const std::string zerosReport = reportBox()->text();
    EXPECT_EQ(zerosReport.size(), reportLength);
    EXPECT_TRUE(zerosReport.starts_with("0.010000\t0.999250\n"));
    EXPECT_NE(zerosReport.find("\n1.000000\t0.927743\n"), std::string::npos);
    EXPECT_NE(zerosReport.find("\n10.000000\t0.472367\n"), std::string::npos);
}

TEST_F(DiscountSumWindow, EditingRAfterARunReReadsButComputesNothing) {
    press(Control::ok);
    const std::string integralShown = text(Control::integral);
    // Kept as a double next to the shown text: reading the fields again must not change the stored
    // integral by even a rounding error.
    const double integralKept = dialog.integral();
    const std::string reportShown = dialog.report();

    retype(Control::r, "0.05");
    // The member follows the field as it is typed, without waiting for OK.
    EXPECT_EQ(dialog.params().r, 0.05);
    EXPECT_EQ(text(Control::integral), integralShown);
    EXPECT_EQ(dialog.integral(), integralKept);
    EXPECT_EQ(dialog.report(), reportShown);
    EXPECT_EQ(reportBox()->text(), reportShown);
    EXPECT_EQ(bar()->value(), 0);
}

TEST_F(DiscountSumWindow, AnEmptiedFieldSaysSoKeepsItsMemberAndTheRunUsesIt) {
    // An empty field counts as not a number. The member keeps 0.075, the field stays empty, and
    // the tip stands beside the field without blocking the window.
    retype(Control::r, "");
    EXPECT_TRUE(tipShownFor(Control::r));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the message is not a modal box";
    EXPECT_EQ(dialog.params().r, 0.075);
    EXPECT_EQ(text(Control::r), "");

    // The re-read goes on past the empty field: what is typed elsewhere is kept.
    retype(Control::alpha, "0.07");
    EXPECT_EQ(dialog.params().alpha, 0.07);
    EXPECT_EQ(text(Control::alpha), "0.07");
    // The tip remains with r although alpha was the last field edited, because r is still the one
    // that can't be read.
    EXPECT_TRUE(tipShownFor(Control::r));
    // Puts alpha back so that the run below has to give the initial integral; that works only if
    // the empty r stands for its kept 0.075.
    retype(Control::alpha, "0.06");

    press(Control::ok);
    EXPECT_NEAR(shownValue(Control::integral), initialIntegral, halfUnitOfEighthDigit);
    // The run writes its record back into the fields, which refills the empty one and removes the
    // reason for the tip.
    EXPECT_EQ(text(Control::r), "0.075") << "the field shows the value the run used";
    EXPECT_FALSE(dialog.fieldTip().isVisible());
}

TEST_F(DiscountSumWindow, BetaZeroRunsAndShowsNotANumberWithoutAnError) {
    // Zero is a readable number, so the input is accepted and the effect shows in the results
    // alone.
    retype(Control::beta, "0");
    EXPECT_EQ(dialog.params().beta, 0.0);
    press(Control::ok);

    EXPECT_TRUE(std::isnan(dialog.integral()));
    const std::optional<double> shownIntegral = parseFieldNumber(text(Control::integral));
    // Must be an assert, since the next line reads the optional's value.
    ASSERT_TRUE(shownIntegral.has_value()) << text(Control::integral);
    EXPECT_TRUE(std::isnan(*shownIntegral));
    const std::string shown = reportBox()->text();
    EXPECT_EQ(lineCount(shown), reportLines);
    // "nan\n" is also found at the end of "-nan\n", so either sign counts. As a line can end this
    // way once, a count equal to the lines means that all of them do.
    EXPECT_EQ(occurrences(shown, "nan\n"), reportLines) << "every factor is not-a-number";
    EXPECT_TRUE(shown.starts_with("0.010000\t"));
    EXPECT_NE(shown.find("\n500.000000\t"), std::string::npos);
    EXPECT_FALSE(dialog.fieldTip().isVisible());
    EXPECT_EQ(bar()->value(), 0);

    // The shown integral reads back: later edits raise nothing and keep the run.
    retype(Control::r, "0.08");
    EXPECT_FALSE(dialog.fieldTip().isVisible());
    EXPECT_EQ(dialog.params().r, 0.08);
    EXPECT_TRUE(std::isnan(dialog.integral()));
    EXPECT_EQ(dialog.report(), shown);
}

TEST_F(DiscountSumWindow, EveryFieldNotANumberRunsAndKeepsTheWindowUsable) {
    for (int id : {Control::r, Control::alpha, Control::beta, Control::eta}) {
        // "nan" parses as a number, unlike an empty field, so no tip appears and the members
        // really take the value.
        retype(id, "nan");
    }
    EXPECT_FALSE(dialog.fieldTip().isVisible());
    press(Control::ok);
    EXPECT_TRUE(std::isnan(dialog.integral()));
    EXPECT_EQ(lineCount(dialog.report()), reportLines);
    EXPECT_EQ(occurrences(dialog.report(), "nan\n"), reportLines);
    for (int id : {Control::r, Control::alpha, Control::beta, Control::eta}) {
        // Shown so that it reads back as a number, and that number is nan.
        const std::optional<double> shown = parseFieldNumber(text(id));
        ASSERT_TRUE(shown.has_value()) << "field " << id << ": " << text(id);
        EXPECT_TRUE(std::isnan(*shown)) << "field " << id;
    }

    // And back to numbers: the window computes again.
    retype(Control::r, "0.075");
    press(Control::zeros);
    press(Control::ok);
    EXPECT_NEAR(shownValue(Control::integral), zerosIntegral, halfUnitOfEighthDigit);
}

TEST_F(DiscountSumWindow, TheReportBoxLeavesTabAndEnterToTheDialog) {
    press(Control::ok);
    const std::string reportShown = dialog.report();

    // Clicks the viewport because that is the part of a scrolling text widget that receives the
    // mouse.
    QTest::mouseClick(reportBox()->viewport(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), reportBox());
    // Tab must move on to the next stop in template order and not be taken as text by the box.
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), button(Control::zeros));

    QTest::mouseClick(reportBox()->viewport(), Qt::LeftButton);
    // Shift and Tab go the other way, to the integral field that precedes the report.
    pressKey(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), field(Control::integral));

    // Changes the inputs so that a run started by Return can be told from the one at the top of
    // the test.
    press(Control::zeros);
    QTest::mouseClick(reportBox()->viewport(), Qt::LeftButton);
    // Return acts as OK even with the focus in a multi-line box, where it would normally mean a
    // line break.
    pressKey(Qt::Key_Return);
    EXPECT_NEAR(shownValue(Control::integral), zerosIntegral, halfUnitOfEighthDigit);
    // The length is that of one full report, so the key press added no character to it.
    EXPECT_EQ(reportBox()->text().size(), reportLength);
    EXPECT_NE(dialog.report(), reportShown);
    EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
