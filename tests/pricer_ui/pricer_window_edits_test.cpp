// The pricing window as a hostile user types into it: during a command, a
// comma for a decimal point, and long results in short fields.
#include <QApplication>
#include <QClipboard>

#include <oneapi/tbb/global_control.h>

#include "tests/pricer_ui/pricer_dialog_fixture.hpp"

namespace {

namespace control = PricerControl;

constexpr const auto& inputFields = pricerInputFields;

// While a command runs, what is typed is dropped: the fields say so by
// being disabled, and take typing again once it has ended, the focus where
// it was.
TEST_F(PricerDialogTest, TheFieldsAreDisabledWhileACommandRuns) {
    // 520 dates on one thread: the command outlasts the frame that shows its
    // first position, however fast the valuation.
    const tbb::global_control oneThread(tbb::global_control::max_allowed_parallelism, 1);
    retype(control::T, "10");
    ASSERT_EQ(QApplication::focusWidget(), field(control::T));
    std::vector<bool> enabledDuring;
    bool resultsEnabled = false;
    bool reportEnabled = true;
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(bar(control::innerBar), &QProgressBar::valueChanged, &dialog,
                                   [&, connection] {
                                       QObject::disconnect(*connection);
                                       for (const int id : inputFields) {
                                           enabledDuring.push_back(field(id)->isEnabled());
                                       }
                                       resultsEnabled = field(control::P)->isEnabled();
                                       reportEnabled = reportBox()->isEnabled();
                                   });
    press(control::runSingle);
    settleEvents();
    ASSERT_EQ(enabledDuring.size(), std::size(inputFields));
    for (std::size_t k = 0; k < enabledDuring.size(); ++k) {
        EXPECT_FALSE(enabledDuring[k]) << inputFields[k];
    }
    EXPECT_TRUE(resultsEnabled) << "P and d take no typing at any time";
    EXPECT_FALSE(reportEnabled) << "nor does the report box while the command writes it";
    EXPECT_TRUE(reportBox()->isEnabled());
    for (const int id : inputFields) {
        EXPECT_TRUE(field(id)->isEnabled()) << id;
    }
    retype(control::C, "6");
    EXPECT_EQ(dialog.record().C, 6.0);
}

// A comma is no decimal point: "0,2" is no number, as any other text after
// a number makes it none, and the tip says so. The field keeps the value
// last read, which typed key by key is the 0 of "0"; pasted whole, sigma
// keeps 0.2.
TEST_F(PricerDialogTest, TextAfterANumberIsNoNumber) {
    retype(control::sigma, "0,2");
    EXPECT_TRUE(dialog.fieldTip().isVisible());
    EXPECT_EQ(dialog.fieldTip().field(), field(control::sigma));
    EXPECT_EQ(dialog.fieldTip().text(), toolkit::TemplateDialog::notANumberMessage());
    EXPECT_EQ(dialog.record().sigma, 0.0) << "the value last read, from \"0\"";

    retype(control::sigma, "0.2");
    QApplication::clipboard()->setText(QStringLiteral("0,2"));
    QTest::keyClick(field(control::sigma), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field(control::sigma), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text(control::sigma), "0,2");
    EXPECT_TRUE(dialog.fieldTip().isVisible());
    EXPECT_EQ(dialog.record().sigma, 0.2);
}

// P and d show the leading digits of their results, also after Tab has
// been through them; Tab still selects the whole number for copying.
TEST_F(PricerDialogTest, ResultsShowTheirLeadingDigits) {
    press(control::runSingle);
    const std::string P = text(control::P);
    ASSERT_GT(P.size(), 12u) << P;
    EXPECT_EQ(field(control::P)->cursorPosition(), 0);
    field(control::C)->setFocus(Qt::TabFocusReason);
    pressKey(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), field(control::P));
    EXPECT_EQ(field(control::P)->selectedText().toStdString(), P);
    EXPECT_EQ(field(control::P)->cursorPosition(), 0);
    pressKey(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), field(control::d));
    EXPECT_EQ(field(control::P)->cursorPosition(), 0);
    EXPECT_EQ(field(control::d)->cursorPosition(), 0);
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(field(control::d)->cursorPosition(), 0);

    // An input field typed into shows its start again once left.
    retype(control::eta, "0.0316227766016837933");
    EXPECT_GT(field(control::eta)->cursorPosition(), 0);
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(field(control::eta)->cursorPosition(), 0);
}

}  // namespace
