/*
 * Gives the window tests an open, active dialog and short ways to read and work its controls by
 * id. A test presses buttons or retypes fields and then compares what is shown with what the
 * dialog holds. Message boxes go to a recorder, which is checked after each test.
 */
#pragma once

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QProgressBar>
#include <cmath>
#include <string>

#include "discount_sum/ui/discount_sum_dialog.hpp"
#include "discount_sum/ui/discount_sum_templates.hpp"
#include "number_text/field_number.hpp"
#include "tests/toolkit/window_test_support.hpp"
#include "toolkit/field_tip.hpp"
#include "toolkit/message_notifier.hpp"
#include "toolkit/multi_line_box.hpp"

using namespace number_text;

// Ondrelle's window, open and active, its message boxes recorded: a run
// shows none, and none may be left open.
class DiscountSumDialogTest : public testing::Test {
  protected:
    void SetUp() override {
        // Installed before the window opens, so that a message raised while opening is recorded
        // too.
        toolkit::setMessageNotifier(&notifier);
        ASSERT_TRUE(openAndActivate(dialog));
    }
    void TearDown() override {
        // Clears the global pointer first, as the notifier it points to is destroyed with the
        // fixture.
        toolkit::setMessageNotifier(nullptr);
        EXPECT_TRUE(notifier.messages.isEmpty()) << notifier.messages.join('\n').toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no box may be left open";
    }

    QLineEdit* field(int id) const { return qobject_cast<QLineEdit*>(dialog.control(id)); }
    // As std::string, so that a failure prints the text.
    std::string text(int id) const { return field(id)->text().toStdString(); }
    // Text that doesn't parse becomes not-a-number, which fails any near or equal check.
    double shownValue(int id) const { return parseFieldNumber(text(id)).value_or(std::nan("")); }
    toolkit::MultiLineBox* reportBox() const {
        return qobject_cast<toolkit::MultiLineBox*>(dialog.control(DiscountSumControl::report));
    }
    QProgressBar* bar() const {
        return qobject_cast<QProgressBar*>(dialog.control(DiscountSumControl::bar));
    }
    QWidget* button(int id) const { return dialog.control(id); }

    void press(int id) { QTest::mouseClick(button(id), Qt::LeftButton); }
    // Click into the field, select everything and type over it.
    void retype(int id, const QString& replacement) { retypeField(field(id), replacement); }
    // True when the tip is visible, belongs to this field and carries the not-a-number message.
    bool tipShownFor(int id) const {
        return dialog.fieldTip().isVisible() && dialog.fieldTip().field() == field(id) &&
               dialog.fieldTip().text() == toolkit::TemplateDialog::notANumberMessage();
    }

    // Declared before the dialog and therefore destroyed after it.
    RecordingNotifier notifier;
    DiscountSumDialog dialog;
};
