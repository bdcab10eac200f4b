// Runs headless unless a platform is named: QT_QPA_PLATFORM=xcb measures the
// same on a real display.
#include <benchmark/benchmark.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <string>

#include "discount_sum/engine/discount_curve.hpp"
#include "discount_sum/ui/discount_sum_dialog.hpp"
#include "discount_sum/ui/discount_sum_templates.hpp"
#include "toolkit/multi_line_box.hpp"

using toolkit::MultiLineBox;

using namespace analytics;
using namespace discount_sum;

namespace {

// Two different reports of the usual 989,002 bytes, so that every setting
// replaces what the box shows, as a run with new parameters does.
const std::string& report(int which) {
    static const std::string reports[2] = {
        discountCurveReport(tabulateDiscountCurve(initialDiscountSumParams())),
        discountCurveReport(tabulateDiscountCurve(withZerosPreset(initialDiscountSumParams()))),
    };
    return reports[which];
}

struct OpenWindow {
    OpenWindow() {
        dialog.show();
        exposed = QTest::qWaitForWindowExposed(&dialog);
        box = qobject_cast<MultiLineBox*>(dialog.control(DiscountSumControl::report));
        r = qobject_cast<QLineEdit*>(dialog.control(DiscountSumControl::r));
    }
    DiscountSumDialog dialog;
    bool exposed = false;
    MultiLineBox* box = nullptr;
    QLineEdit* r = nullptr;
};

bool windowOpened(const OpenWindow& window, benchmark::State& state) {
    if (!window.exposed) {
        state.SkipWithError("the window did not open");
    }
    return window.exposed;
}

// The box the window uses, drawn once after each setting as the window does
// when the run returns.
void setReportIntoReportBox(benchmark::State& state) {
    OpenWindow window;
    if (!windowOpened(window, state)) {
        return;
    }
    int which = 0;
    for (auto _ : state) {
        window.box->setText(report(which));
        window.box->viewport()->repaint();
        which = 1 - which;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(report(0).size()));
}

// The rich-text editor, for comparison: the widget not chosen.
void setReportIntoRichTextEditor(benchmark::State& state) {
    QTextEdit editor;
    editor.setReadOnly(true);
    editor.setLineWrapMode(QTextEdit::NoWrap);
    editor.setUndoRedoEnabled(false);
    editor.resize(100, 90);
    editor.show();
    int which = 0;
    for (auto _ : state) {
        editor.setPlainText(QString::fromStdString(report(which)));
        editor.viewport()->repaint();
        which = 1 - which;
    }
}

// What a keystroke's re-read costs for the report with the box's own text
// remembered...
void readBackReportBox(benchmark::State& state) {
    OpenWindow window;
    if (!windowOpened(window, state)) {
        return;
    }
    window.box->setText(report(0));
    for (auto _ : state) {
        std::string text = window.box->text();
        benchmark::DoNotOptimize(text.data());
    }
}

// ... and converted back from the document, as a plain text editor alone would.
void readBackDocumentText(benchmark::State& state) {
    QPlainTextEdit editor;
    editor.setReadOnly(true);
    editor.setPlainText(QString::fromStdString(report(0)));
    for (auto _ : state) {
        std::string text = editor.toPlainText().toStdString();
        benchmark::DoNotOptimize(text.data());
    }
}

// A person's keystroke in the r field after a run: the field's text changes
// and all six exchanged fields are re-read, the report among them.
void keystrokeAfterARun(benchmark::State& state) {
    OpenWindow window;
    if (!windowOpened(window, state)) {
        return;
    }
    QTest::mouseClick(window.dialog.control(DiscountSumControl::ok), Qt::LeftButton);
    window.r->setFocus();
    window.r->end(false);
    bool typed = false;
    for (auto _ : state) {
        QTest::keyClick(window.r, typed ? Qt::Key_Backspace : Qt::Key_5);
        typed = !typed;
    }
    if (window.dialog.report().size() != report(0).size()) {
        state.SkipWithError("the report was lost");
    }
}

// OK from click to the bar back at 0: the tabulation, the report shown, the
// record rewritten. r alternates, so that each run shows a new report.
void pressOk(benchmark::State& state) {
    OpenWindow window;
    if (!windowOpened(window, state)) {
        return;
    }
    bool lower = true;
    for (auto _ : state) {
        state.PauseTiming();
        window.r->selectAll();
        QTest::keyClicks(window.r, lower ? "0.05" : "0.075");
        lower = !lower;
        state.ResumeTiming();
        QTest::mouseClick(window.dialog.control(DiscountSumControl::ok), Qt::LeftButton);
    }
}

}  // namespace

BENCHMARK(setReportIntoReportBox)->Unit(benchmark::kMillisecond);
BENCHMARK(setReportIntoRichTextEditor)->Unit(benchmark::kMillisecond);
BENCHMARK(readBackReportBox)->Unit(benchmark::kMicrosecond);
BENCHMARK(readBackDocumentText)->Unit(benchmark::kMicrosecond);
BENCHMARK(keystrokeAfterARun)->Unit(benchmark::kMicrosecond);
BENCHMARK(pressOk)->Unit(benchmark::kMillisecond);
