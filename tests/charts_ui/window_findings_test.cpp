// What brevant-cli tells of a record, the windows tell too, in its words: a
// maturity off the payment grid, an input outside the model, no payment
// date and a P that is no par principal, a nan typed into a field.
#include <QLabel>
#include <QToolTip>

#include "pricer/charts/sensitivities_window.hpp"
#include "tests/charts_ui/chart_window_support.hpp"
#include "tests/pricer_ui/pricer_dialog_fixture.hpp"

namespace {

constexpr int figuresWait = 60000;  // ms: a loaded machine values slowly

struct RecordCase {
    const char* name;
    int field;
    const char* typed;
    // The controls whose tooltips hold a finding after "Run Single".
    std::vector<int> toldAt;
};

void PrintTo(const RecordCase& record, std::ostream* out) {
    *out << record.name;
}

// brevant-cli's warnings and failures for the record, without its name.
QStringList commandLineFindings(const std::vector<std::string>& options) {
    const ProgramRun run = runProgram(BREVANT_CLI, options);
    QStringList findings;
    for (const QString& line : QString::fromStdString(run.err).split(QLatin1Char('\n'))) {
        if (!line.isEmpty()) {
            EXPECT_TRUE(line.startsWith(QStringLiteral("brevant-cli: "))) << line.toStdString();
            findings << line.mid(QStringLiteral("brevant-cli: ").size());
        }
    }
    return findings;
}

const char* optionOf(int field) {
    switch (field) {
        case PricerControl::T:
            return "--T";
        case PricerControl::rho:
            return "--rho";
        case PricerControl::sigma:
            return "--sigma";
        default:
            return "";
    }
}

class WindowFindings : public PricerDialogTest, public testing::WithParamInterface<RecordCase> {
  protected:
    // The balloon beside a field that tells the findings: not the one that
    // says a field holds no number.
    const toolkit::FieldTip* findingsTip() const {
        for (const toolkit::FieldTip* tip : dialog.findChildren<toolkit::FieldTip*>()) {
            if (tip != &dialog.fieldTip() && tip->isVisible()) {
                return tip;
            }
        }
        return nullptr;
    }

    QStringList toolTipLines() const {
        QStringList lines;
        for (int id = PricerControl::rho; id <= PricerControl::d; ++id) {
            if (QWidget* widget = dialog.control(id); widget != nullptr) {
                for (const QString& line : widget->toolTip().split(QLatin1Char('\n'))) {
                    if (!line.isEmpty() && !lines.contains(line)) {
                        lines << line;
                    }
                }
            }
        }
        return lines;
    }
};

TEST_P(WindowFindings, TheDialogTellsEveryFindingOfTheCommandLine) {
    const RecordCase& record = GetParam();
    const QStringList expected = commandLineFindings({optionOf(record.field), record.typed});
    ASSERT_FALSE(expected.isEmpty());

    retype(record.field, QString::fromLatin1(record.typed));
    // The inputs' findings at once, beside the field typed into.
    const toolkit::FieldTip* tip = findingsTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(expected.contains(tip->text())) << tip->text().toStdString();
    EXPECT_EQ(tip->field(), field(record.field));

    press(PricerControl::runSingle);
    tip = findingsTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(), expected.join(QLatin1Char('\n')));
    EXPECT_EQ(tip->field(), field(PricerControl::P));
    EXPECT_EQ(toolTipLines(), expected);
    for (const int id : record.toldAt) {
        EXPECT_FALSE(dialog.control(id)->toolTip().isEmpty()) << id;
    }

    // The initial value again: nothing left to tell.
    retype(record.field, record.field == PricerControl::T     ? "0.5"
                         : record.field == PricerControl::rho ? "-0.25"
                                                              : "0.2");
    EXPECT_EQ(findingsTip(), nullptr);
    EXPECT_EQ(toolTipLines(), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    Records, WindowFindings,
    testing::Values(
        RecordCase{"OffThePaymentGrid", PricerControl::T, "0.51", {PricerControl::T}},
        RecordCase{"RhoOutsideTheModel", PricerControl::rho, "5", {PricerControl::rho}},
        RecordCase{"NoPaymentDate", PricerControl::T, "0", {PricerControl::T, PricerControl::P}},
        RecordCase{
            "NegativeMaturity", PricerControl::T, "-1", {PricerControl::T, PricerControl::P}},
        RecordCase{
            "NanSigma", PricerControl::sigma, "nan", {PricerControl::sigma, PricerControl::P}}),
    [](const testing::TestParamInfo<RecordCase>& test) { return std::string(test.param.name); });

// The sensitivities window tells the payment grid beside the inputs outside
// the model, as the dialog does.
TEST_F(PricerDialogTest, TheSensitivitiesWindowTellsAMaturityOffThePaymentGrid) {
    retype(PricerControl::T, "0.51");
    pressKey(Qt::Key_R, Qt::ControlModifier);
    SensitivitiesWindow* window = dialog.sensitivitiesWindow();
    ASSERT_NE(window, nullptr);
    if (window->isValuing()) {
        QSignalSpy shown(window, &SensitivitiesWindow::figuresShown);
        ASSERT_TRUE(shown.wait(figuresWait));
    }
    const QStringList expected = commandLineFindings({"--T", "0.51"});
    ASSERT_EQ(expected.size(), 1);
    EXPECT_TRUE(window->statusText().contains(expected.front()))
        << window->statusText().toStdString();
    QSignalSpy shown(window, &SensitivitiesWindow::figuresShown);
    retype(PricerControl::rho, "5");
    ASSERT_TRUE(shown.count() > 0 || shown.wait(figuresWait));
    const QStringList both = commandLineFindings({"--T", "0.51", "--rho", "5"});
    ASSERT_EQ(both.size(), 2);
    for (const QString& finding : both) {
        EXPECT_TRUE(window->statusText().contains(finding)) << window->statusText().toStdString();
    }
    QLabel* status = nullptr;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->text() == window->statusText()) {
            status = label;
        }
    }
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->toolTip(), both.join(QLatin1Char('\n')));
}

}  // namespace
