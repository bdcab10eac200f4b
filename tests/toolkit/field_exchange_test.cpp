/*
 * Checks the traffic between a dialog's members and its fields in both directions. showRecord
 * writes members into the fields and must not count as an edit, while readAllFields, or typing
 * into a number field, takes the texts back into the members. Text that is no number leaves its
 * member as it was and brings up a tip beside the field until it reads as one again.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <cmath>
#include <cstring>
#include <limits>

#include "tests/support/record_bits.hpp"
#include "tests/toolkit/test_dialog.hpp"
#include "tests/toolkit/window_test_support.hpp"
#include "toolkit/field_tip.hpp"
#include "toolkit/multi_line_box.hpp"

using toolkit::FieldTip;
using toolkit::MultiLineBox;
using toolkit::TemplateDialog;

namespace {

class FieldExchangeTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(openAndActivate(dialog)); }

    // Gives null when the control is not a line edit, the multi-line box for example.
    QLineEdit* field(int id) { return qobject_cast<QLineEdit*>(dialog.control(id)); }

    // What a person does to replace a field's text.
    void retype(int id, const QString& text) { retypeField(field(id), text); }

    TestDialog dialog;
};

TEST_F(FieldExchangeTest, OpeningShowsTheMembersWithAPointWhateverTheLocale) {
    // The test main sets a German locale, under which a field that followed it would show "1,5".
    EXPECT_EQ(field(TestControl::first)->text(), "1.5");
    EXPECT_EQ(field(TestControl::second)->text(), "-0.25");
    EXPECT_EQ(field(TestControl::result)->text(), "0");
    EXPECT_EQ(dialog.members.verticalBar, dialog.control(TestControl::verticalBar));
    EXPECT_TRUE(dialog.changedFields.empty()) << "the dialog's own writing is no edit";
}

TEST_F(FieldExchangeTest, WhatIsShownReadsBackAsTheSameValue) {
    // These are values that lose something in a careless conversion: 0.1 + 0.2 needs 17
    // significant digits, -0.0 its sign, 5e-324 is the smallest double above zero and
    // 1.7976931348623157e308 the largest finite one.
    const double values[] = {0.1 + 0.2,
                             std::sqrt(0.001),
                             -0.0,
                             1e-300,
                             5e-324,
                             1.7976931348623157e308,
                             64.00841856312345,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (double value : values) {
        dialog.members.first = value;
        dialog.showRecord();
        // Overwritten with a value not in the list, so that a read that left the member alone
        // could not pass.
        dialog.members.first = 42.0;
        ASSERT_TRUE(dialog.readAllFields());
        EXPECT_TRUE(sameBits(dialog.members.first, value))
            << field(TestControl::first)->text().toStdString();
    }
    // Taken apart from the others because the text "nan" does not carry a NaN's bits; what has to
    // come back is some NaN, not the same one.
    dialog.members.first = std::numeric_limits<double>::quiet_NaN();
    dialog.showRecord();
    EXPECT_EQ(field(TestControl::first)->text(), "nan");
    ASSERT_TRUE(dialog.readAllFields());
    EXPECT_TRUE(std::isnan(dialog.members.first));
}

TEST_F(FieldExchangeTest, AnEmptiedFieldKeepsItsValueAndIsToldSoBesideIt) {
    retype(TestControl::first, "");
    EXPECT_EQ(dialog.members.first, 1.5);
    const FieldTip& tip = dialog.fieldTip();
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ(tip.field(), dialog.control(TestControl::first));
    EXPECT_EQ(tip.text(), TemplateDialog::notANumberMessage());
    // Nothing modal came up and the typing goes on in the same field.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), dialog.control(TestControl::first));
    // A lone minus sign is how a negative number starts but not yet a number, so the member and
    // the tip stay as they are until the digits follow.
    typeText("-");
    EXPECT_EQ(dialog.members.first, 1.5);
    EXPECT_TRUE(tip.isVisible());
    typeText("0.3");
    EXPECT_EQ(dialog.members.first, -0.3);
    EXPECT_FALSE(tip.isVisible());
}

TEST_F(FieldExchangeTest, OtherFieldsStillTakeTheirValuesBesideAFailedOne) {
    retype(TestControl::first, "x");
    retype(TestControl::second, "7");
    EXPECT_EQ(dialog.members.first, 1.5);
    EXPECT_EQ(dialog.members.second, 7.0);
    // The edit of the second field went through, yet the tip stays with the first, whose text is
    // still unreadable.
    EXPECT_EQ(dialog.fieldTip().field(), dialog.control(TestControl::first));
}

TEST_F(FieldExchangeTest, ShowingTheRecordRaisesNoChangeNotification) {
    dialog.members.first = 2.0;
    dialog.members.second = 3.0;
    dialog.members.notes = "a\nb\n";
    dialog.showRecord();
    // Checked after three members were changed at once: the fields' own change signals must not be
    // taken for typing while the record is written.
    EXPECT_TRUE(dialog.changedFields.empty());
    EXPECT_EQ(field(TestControl::first)->text(), "2");
    EXPECT_EQ(field(TestControl::second)->text(), "3");
    EXPECT_EQ(qobject_cast<MultiLineBox*>(dialog.control(TestControl::notes))->toPlainText(),
              "a\nb\n");
}

TEST_F(FieldExchangeTest, TextTypedIntoTheBoxEntersItsMemberAtTheNextReRead) {
    QTest::mouseClick(dialog.control(TestControl::notes), Qt::LeftButton);
    typeText("typed");
    // Typing in the box does not start a re-read by itself; the edit of a number field below does,
    // and it takes the box's text along with the numbers.
    EXPECT_EQ(dialog.members.notes, "");
    retype(TestControl::second, "4");
    EXPECT_EQ(dialog.members.notes, "typed");
}

TEST_F(FieldExchangeTest, ALongNumberShowsItsLeadingDigits) {
    dialog.members.first = std::sqrt(0.001);
    dialog.showRecord();
    // The root is about 0.0316227766 with more digits behind. A line edit scrolls to keep its
    // cursor in view, so a cursor left at the end could hide the leading digits.
    EXPECT_EQ(field(TestControl::first)->cursorPosition(), 0);
}

}  // namespace
