// The book window with 10,000 positions: how soon its rows show after the
// book is opened, how soon the first figures come in, and how long a
// keystroke waits while the rest are valued.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "pricer/bond/bond_inputs.hpp"
#include "pricer/charts/book_table_model.hpp"
#include "pricer/charts/book_window.hpp"
#include "tools/sample_book/sample_book.hpp"

namespace {

bool anyValued(const BookTableModel& model) {
    return std::any_of(model.positions().begin(), model.positions().end(),
                       [](const BookPosition& position) { return position.valued; });
}

void bookWindowTenThousandRows(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("book.csv"));
    {
        const std::string bytes = sample_book::bookCsv(10000);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    double rowsMs = 0.0;
    double figuresMs = 0.0;
    double worstKeyMs = 0.0;
    long long runs = 0;
    for (auto _ : state) {
        BookWindow window(nullptr);
        window.setRecord(pricer_bond::initialBondInputs());
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) {
            state.SkipWithError("the book window was not shown");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        window.openBook(path);
        // The rows are in the table once the window's thread paints again.
        QCoreApplication::processEvents();
        rowsMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
        while (!anyValued(window.bookModel())) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        figuresMs += static_cast<double>(clock.nsecsElapsed()) / 1e6;
        // Keystrokes while valuing: each answered, painted, before the next.
        window.table().setFocus();
        for (int key = 0; key < 20 && window.isValuing(); ++key) {
            QTest::qWait(50);
            QElapsedTimer keyClock;
            keyClock.start();
            QTest::keyClick(&window.table(), Qt::Key_Down);
            QCoreApplication::processEvents();
            worstKeyMs = std::max(worstKeyMs, static_cast<double>(keyClock.nsecsElapsed()) / 1e6);
        }
        QSignalSpy finished(&window, &BookWindow::valuationFinished);
        window.stop();
        if (window.isValuing()) {
            finished.wait(60000);
        }
        ++runs;
    }
    state.counters["rows_shown_ms"] = rowsMs / static_cast<double>(runs);
    state.counters["first_figures_ms"] = figuresMs / static_cast<double>(runs);
    state.counters["worst_key_ms"] = worstKeyMs;
}

}  // namespace

BENCHMARK(bookWindowTenThousandRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
