#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <cmath>
#include <string>

#include "number_text/field_number.hpp"
#include "pricer/ui/pricer_dialog.hpp"
#include "pricer/ui/pricer_templates.hpp"
#include "tests/toolkit/window_test_support.hpp"
#include "toolkit/field_tip.hpp"
#include "toolkit/message_notifier.hpp"
#include "toolkit/multi_line_box.hpp"

using namespace number_text;

// The pricing window, open and active, its message boxes recorded.
class PricerDialogTest : public testing::Test {
  protected:
    void SetUp() override {
        toolkit::setMessageNotifier(&notifier);
        ASSERT_TRUE(openAndActivate(dialog));
    }
    void TearDown() override { toolkit::setMessageNotifier(nullptr); }

    QLineEdit* field(int id) const { return qobject_cast<QLineEdit*>(dialog.control(id)); }
    // As std::string, so that a failure prints the text.
    std::string text(int id) const { return field(id)->text().toStdString(); }
    double shownValue(int id) const { return parseFieldNumber(text(id)).value_or(std::nan("")); }
    toolkit::MultiLineBox* reportBox() const {
        return qobject_cast<toolkit::MultiLineBox*>(dialog.control(PricerControl::report));
    }
    QProgressBar* bar(int id) const { return qobject_cast<QProgressBar*>(dialog.control(id)); }

    void press(int buttonId) { QTest::mouseClick(dialog.control(buttonId), Qt::LeftButton); }
    // Select the field's text and type over it, as a person does.
    void retype(int id, const QString& replacement) { retypeField(field(id), replacement); }

    RecordingNotifier notifier;
    PricerDialog dialog;
};

// The eleven input fields, in tab order.
inline constexpr int pricerInputFields[] = {PricerControl::rho,   PricerControl::sigma,
                                            PricerControl::eta,   PricerControl::beta,
                                            PricerControl::alpha, PricerControl::r,
                                            PricerControl::T,     PricerControl::X,
                                            PricerControl::omega, PricerControl::paymentsPerYear,
                                            PricerControl::C};

// "to 11 significant digits", for results of a few tens.
inline constexpr double elevenDigits = 0.5e-9;
