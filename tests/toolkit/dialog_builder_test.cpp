/*
 * Opens a test dialog built from a control template and checks what its user meets: the frame, the
 * places of the controls, the way Tab, Enter and Escape act, and the set-up of fields, bars, box
 * and labels. The fixture opens and activates a new dialog for each test, so the focus starts on
 * the first tab stop and the lists of commands and changed fields start empty. Tests then send
 * clicks and keys and read the focus, those lists or the widgets' own properties.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>

#include "tests/toolkit/test_dialog.hpp"
#include "tests/toolkit/window_test_support.hpp"
#include "toolkit/multi_line_box.hpp"

using toolkit::ControlTemplate;
using toolkit::DialogBaseUnits;
using toolkit::horizontalPixels;
using toolkit::MultiLineBox;
using toolkit::noControlId;
using toolkit::pixelRect;
using toolkit::setMessageNotifier;
using toolkit::verticalPixels;

namespace {

class BuiltDialog : public testing::Test {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests may rely on an
    // active window, without which key and focus checks mean nothing.
    void SetUp() override { ASSERT_TRUE(openAndActivate(dialog)); }
    TestDialog dialog;
};

TEST_F(BuiltDialog, AFailingCommandIsToldAndTheWindowGoesOn) {
    RecordingNotifier notifier;
    setMessageNotifier(&notifier);
    dialog.failApply = true;
    QTest::mouseClick(dialog.control(TestControl::apply), Qt::LeftButton);
    // Taken out before the first ASSERT, which may return early and would leave a pointer to a
    // notifier that has gone out of scope.
    setMessageNotifier(nullptr);
    ASSERT_EQ(notifier.messages.size(), 1);
    EXPECT_TRUE(notifier.messages.front().contains("out of memory"));
    EXPECT_TRUE(dialog.isVisible());
    QTest::mouseClick(dialog.control(TestControl::go), Qt::LeftButton);
    // The failed command is in the list as well: it was reached and then failed, and the next
    // click still got through.
    EXPECT_EQ(dialog.commands, (std::vector<int>{TestControl::apply, TestControl::go}));
}

TEST_F(BuiltDialog, HasTheTemplatesCaptionFixedSizeAndFrame) {
    const DialogBaseUnits base = dialog.controls().baseUnits;
    EXPECT_EQ(dialog.windowTitle(), "Test dialog");
    // Pixel sizes depend on the font found on the machine, so the expected size is worked out from
    // the dialog's own base units and not written as fixed numbers.
    EXPECT_EQ(dialog.size(), QSize(horizontalPixels(150, base), verticalPixels(100, base)));
    // Equal limits are what make the size fixed: the window can be neither shrunk nor enlarged.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(dialog.font().pointSize(), 8);
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
}

TEST_F(BuiltDialog, PlacesEveryControlInDialogUnits) {
    const DialogBaseUnits base = dialog.controls().baseUnits;
    for (const ControlTemplate& control : testControls) {
        // Controls with this id cannot be told apart by it, so there is nothing to look them up
        // with.
        if (control.id == noControlId) {
            continue;
        }
        SCOPED_TRACE(control.id);
        EXPECT_EQ(dialog.control(control.id)->geometry(), pixelRect(control.rect, base));
    }
}

TEST_F(BuiltDialog, TabVisitsTheTabStopsInTemplateOrder) {
    // The first stop is repeated at the end, so that the seventh Tab proves the order wraps round;
    // Shift+Tab from there must then step back over the same seam to the last stop.
    const std::vector<int> expected = {TestControl::apply,  TestControl::cancel, TestControl::first,
                                       TestControl::second, TestControl::result, TestControl::notes,
                                       TestControl::go,     TestControl::apply};
    EXPECT_EQ(QApplication::focusWidget(), dialog.control(expected.front()));
    for (std::size_t i = 1; i < expected.size(); ++i) {
        pressKey(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dialog.control(expected[i])) << "tab " << i;
    }
    pressKey(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog.control(TestControl::go));
}

TEST_F(BuiltDialog, EnterInAFieldPressesTheDefaultButton) {
    // The focus has to leave the apply button first, since Enter on a focused button presses that
    // button and the default one would not be tried.
    QTest::mouseClick(dialog.control(TestControl::second), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), dialog.control(TestControl::second));
    EXPECT_TRUE(qobject_cast<QPushButton*>(dialog.control(TestControl::go))->isDefault());
    pressKey(Qt::Key_Return);
    EXPECT_EQ(dialog.commands, std::vector<int>{TestControl::go});
}

TEST_F(BuiltDialog, EnterOnAFocusedButtonPressesThatButton) {
    pressKey(Qt::Key_Return);  // the focus starts on the first tab stop
    pressKey(Qt::Key_Tab);
    // Qt reports the keypad's Enter as a key of its own, apart from Return, so both are tried
    // here, one on each button.
    pressKey(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(dialog.commands, (std::vector<int>{TestControl::apply, TestControl::cancel}));
    // The second press was on cancel, which closes the dialog; apply before it left it open, or
    // the Tab could not have moved on.
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(BuiltDialog, EscapeClosesWithTheCancelResult) {
    pressKey(Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(BuiltDialog, ReadOnlyFieldTakesNoTyping) {
    auto* result = qobject_cast<QLineEdit*>(dialog.control(TestControl::result));
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->isReadOnly());
    // The click gives the field the focus, so that the typing is refused because the field is
    // read-only and not because it went elsewhere.
    QTest::mouseClick(result, Qt::LeftButton);
    typeText("12");
    EXPECT_EQ(result->text(), "0");
    EXPECT_TRUE(dialog.changedFields.empty());
}

TEST_F(BuiltDialog, BarsRunFromZeroToHundredVerticalOnesFillingFromTheBottom) {
    auto* vertical = qobject_cast<QProgressBar*>(dialog.control(TestControl::verticalBar));
    auto* horizontal = qobject_cast<QProgressBar*>(dialog.control(TestControl::horizontalBar));
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(horizontal, nullptr);
    for (QProgressBar* bar : {vertical, horizontal}) {
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 100);
        EXPECT_EQ(bar->value(), 0);
        EXPECT_FALSE(bar->isTextVisible());
        // Qt fills a vertical bar upwards unless its appearance is inverted, so false here is what
        // makes it fill from the bottom.
        EXPECT_FALSE(bar->invertedAppearance());
        EXPECT_EQ(bar->focusPolicy(), Qt::NoFocus);
    }
    EXPECT_EQ(vertical->orientation(), Qt::Vertical);
    EXPECT_EQ(horizontal->orientation(), Qt::Horizontal);
}

// Screen readers take a bar's text; the built bar forms it itself, so it is
// checked against the one Qt forms in the "C" locale, format changes included.
TEST_F(BuiltDialog, BarsWordTheirPositionAsQtDoes) {
    auto* bar = qobject_cast<QProgressBar*>(dialog.control(TestControl::horizontalBar));
    ASSERT_NE(bar, nullptr);
    QProgressBar reference;
    reference.setLocale(QLocale::c());
    reference.setRange(0, 100);
    // %p is the percentage, %v the value and %m the maximum: at 37 the two formats give "37%" and
    // "37 of 100". Setting the format on the live bar shows that its text is formed anew and not
    // kept from before.
    for (const QString& format : {QStringLiteral("%p%"), QStringLiteral("%v of %m")}) {
        bar->setFormat(format);
        reference.setFormat(format);
        for (const int position : {0, 1, 37, 99, 100}) {
            bar->setValue(position);
            reference.setValue(position);
            EXPECT_EQ(bar->text(), reference.text()) << position;
        }
    }
}

TEST_F(BuiltDialog, MultiLineBoxNeitherWrapsNorScrolls) {
    auto* notes = qobject_cast<MultiLineBox*>(dialog.control(TestControl::notes));
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(notes->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(notes->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The box is open to typing although reports can be set into it, so what a user types there
    // has to be read back.
    EXPECT_FALSE(notes->isReadOnly());
}

TEST_F(BuiltDialog, LabelsLetClicksThroughAndLeadToTheNextField) {
    // The field tip is a QLabel and a direct child of the dialog too, but a window of its own;
    // without the filter below it would be counted as a second label.
    QList<QLabel*> labels = dialog.findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    labels.removeIf([](const QLabel* label) { return label->isWindow(); });  // the field tip
    ASSERT_EQ(labels.size(), 1);
    EXPECT_TRUE(labels[0]->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(labels[0]->focusPolicy(), Qt::NoFocus);
    // A label's buddy is the widget that gets the focus from the label's shortcut key.
    EXPECT_EQ(labels[0]->buddy(), dialog.control(TestControl::first));
}

}  // namespace
