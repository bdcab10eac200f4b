#pragma once

#include <QString>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "charts/latest_job_runner.hpp"
#include "pricer/bond/bond_inputs.hpp"
#include "pricer/portfolio/csv_row_reader.hpp"
#include "pricer/scenarios/scenario_file.hpp"

class BookSortModel;
class BookTotalsModel;
class BookTableModel;
class QCheckBox;
class QChartView;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;

// Brevant's "Book" window: a book of positions (the portfolio CSV of
// brevant-cli --portfolio, with an optional notional) valued row by row,
// and under a scenario file each position's P&L by scenario, as
// brevant-cli --portfolio BOOK [--risk] [--scenarios FILE] prints them.
//
// The fields a book has no column for come from the dialog's record as it
// was when the book or the scenarios were loaded. The rows show at once;
// their figures come in as they are valued, on all cores off the window's
// thread, with a bar, a count and Stop (or Escape). Figures show in six
// significant digits, the full figure in the tooltip and in the copy; the
// totals row weighs each position by its notional; a click on a column's
// header, or Ctrl+Up and Ctrl+Down on a cell, sorts by that column. A bar
// chart shows the book's P&L by scenario. "Save as CSV..." writes the
// command line's bytes.
class BookWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit BookWindow(QWidget* owner);
    ~BookWindow() override;

    // The record whose fields the book's rows lack; used from the next load.
    void setRecord(const pricer_bond::BondInputs& record);
    void placeBeside(QWidget& owner);

    // Reads and values the book at path; false, with the reason in the
    // status line, when it cannot be used.
    bool openBook(const QString& path);
    // Reads the scenario file and values the book under it; false, with the
    // reason in the status line, when it cannot be used.
    bool loadScenarios(const QString& path);
    // The risk columns in place of the values: values the book again.
    void setRiskShown(bool shown);

    bool isValuing() const { return valuing_; }
    // The command line's CSV of the whole run shown; empty until every row is in.
    std::string csv() const;
    QString statusText() const;
    QString countText() const;
    const QTableView& table() const { return *table_; }
    QTableView& table() { return *table_; }
    const BookTableModel& bookModel() const { return *model_; }
    const QTableView& totalsRow() const { return *totals_; }
    // The book's P&L by scenario as the bar chart shows it.
    std::vector<double> chartTotals() const;

  public Q_SLOTS:
    void chooseBook();
    void chooseScenarios();
    void saveCsv();
    void copySelection();
    void stop();

  Q_SIGNALS:
    // Every row is in, or the run was stopped.
    void valuationFinished();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    // A closed window values nothing: the run under way stops.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct RunState;

    void startRun();
    void takeDelivered();
    void finishRun();
    void updateChart();
    void showProgress(long long done);
    void sortByCurrentColumn(Qt::SortOrder order);
    void fitColumns();

    BookTableModel* model_;
    BookSortModel* sorted_;
    QTableView* table_;
    // The totals row follows the table's headers; the links are cut before
    // the window is taken apart, whose closing still moves the headers.
    std::vector<QMetaObject::Connection> headerLinks_;
    BookTotalsModel* totalsOnly_;
    QTableView* totals_;  // the totals row, pinned under the positions
    QCheckBox* riskBox_;
    QPushButton* stopButton_;
    QProgressBar* progress_;
    QLabel* count_;
    QLabel* status_;
    QChartView* chart_;
    QTimer* poll_;

    pricer_bond::BondInputs record_{};
    pricer_bond::BondInputs runRecord_{};
    QString bookPath_;
    std::shared_ptr<const std::vector<pricer_portfolio::CsvRow>> book_;  // header first
    std::vector<pricer_scenarios::Scenario> scenarios_;
    QString scenariosPath_;
    std::vector<std::string> rowCsv_;  // each row's lines, by file index
    std::string csvHeader_;
    long long delivered_ = 0;
    bool valuing_ = false;
    bool complete_ = false;
    std::shared_ptr<RunState> run_;
    charts::LatestJobRunner runner_;  // last: stopped before the rest goes
};
