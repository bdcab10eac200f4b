/*
 * Checks the multi-line box inside a live dialog: which keys it leaves to the dialog, and how
 * setText changes the document. A new text that begins with the one shown is added at the end, and
 * another one replaces the whole. The fixture clicks into the box first, so typed keys reach it.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>

#include "tests/toolkit/test_dialog.hpp"
#include "tests/toolkit/window_test_support.hpp"
#include "toolkit/multi_line_box.hpp"

using toolkit::MultiLineBox;

namespace {

class MultiLineBoxTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(openAndActivate(dialog));
        // The dialog owns the box; this pointer is valid as long as the fixture's dialog.
        box = qobject_cast<MultiLineBox*>(dialog.control(TestControl::notes));
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), box);
    }
    TestDialog dialog;
    MultiLineBox* box = nullptr;
};

TEST_F(MultiLineBoxTest, EnterPressesTheDefaultButtonAndInsertsNoLineBreak) {
    typeText("ab");
    pressKey(Qt::Key_Return);
    pressKey(Qt::Key_Enter, Qt::KeypadModifier);
    pressKey(Qt::Key_Return, Qt::ShiftModifier);
    // Three presses but two commands: Shift+Return neither presses the button nor breaks the line,
    // where a plain text edit would insert a break.
    EXPECT_EQ(dialog.commands, (std::vector<int>{TestControl::go, TestControl::go}));
    EXPECT_EQ(box->toPlainText(), "ab");
}

TEST_F(MultiLineBoxTest, TabAndShiftTabMoveTheFocusAndInsertNoTab) {
    typeText("ab");
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.control(TestControl::go));
    // Back into the box, since the first Tab moved the focus on to the go button.
    QTest::mouseClick(box, Qt::LeftButton);
    pressKey(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog.control(TestControl::result));
    EXPECT_EQ(box->toPlainText(), "ab");
}

TEST_F(MultiLineBoxTest, ShowsEachReportLineOnALineOfItsOwn) {
    box->setText("1\t2\n3\t4\n");
    // Two line breaks make three blocks, the third of them empty.
    EXPECT_EQ(box->document()->blockCount(), 3);  // the last line ends the text
    EXPECT_EQ(box->document()->findBlockByNumber(1).text(), "3\t4");
    EXPECT_EQ(box->toPlainText(), "1\t2\n3\t4\n");
    EXPECT_EQ(box->text(), "1\t2\n3\t4\n");
}

TEST_F(MultiLineBoxTest, ATextThatExtendsTheShownOneIsAppended) {
    box->setText("line 1\n");
    // Watched from after the first text on, so the single change expected is the second setText's.
    // The signal carries the position, the characters removed and those added.
    QSignalSpy changes(box->document(), &QTextDocument::contentsChange);
    box->setText("line 1\nline 2\n");
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][0].toInt(), 7) << "the change starts after the old text";
    EXPECT_EQ(changes[0][1].toInt(), 0) << "nothing removed";
    EXPECT_EQ(box->toPlainText(), "line 1\nline 2\n");
}

TEST_F(MultiLineBoxTest, AnyOtherTextReplacesTheWhole) {
    box->setText("line 1\nline 2\n");
    box->setText("other\n");
    EXPECT_EQ(box->toPlainText(), "other\n");
    box->setText("");
    EXPECT_EQ(box->toPlainText(), "");
    EXPECT_EQ(box->text(), "");
}

TEST_F(MultiLineBoxTest, WhatTheUserTypedIsReadBackAndNotAppendedTo) {
    box->setText("report\n");
    // Ctrl+End puts the cursor behind the final line break, so the x starts a line of its own.
    pressKey(Qt::Key_End, Qt::ControlModifier);
    typeText("x");
    EXPECT_EQ(box->text(), "report\nx");
    // This extends the text set before but not the text now in the box. Appending by the former
    // would leave "report\nxmore\n", so the comparison has to be with what the box holds.
    box->setText("report\nmore\n");
    EXPECT_EQ(box->toPlainText(), "report\nmore\n");
}

}  // namespace
