#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "charts/curve_chart_view.hpp"
#include "charts/following_run.hpp"
#include "charts/latest_job_runner.hpp"
#include "pricer/calibration/curve_fit.hpp"
#include "pricer/calibration/spread_quotes.hpp"
#include "pricer/model/credit_params.hpp"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

// What a fit of the quotes gave: the fitted fields and the record they were
// fitted in, the fitted spread curve at the window's maturities, the RMSE,
// and what it was made from: the record it started at and the quotes.
struct FittedValues {
    std::vector<const pricer_calibration::ImpliedField*> fields;
    pricer_quantities::Record record;
    std::vector<double> maturities;
    std::vector<double> spreads;
    double rmseBasisPoints = 0.0;
    int iterations = 0;
    pricer_quantities::Record start;
    std::vector<pricer_calibration::SpreadQuote> quotes;
};

// The term-structure window's market quotes: a table of maturity, spread and
// an optional weight that takes typing, pasting from a spreadsheet (tabs,
// commas or semicolons between cells, a header row skipped) and "Load
// Quotes..." (CSV with T, spread_bp and an optional weight). "Fit" fits the
// chosen fields to the quotes on a thread of its own, from the record the
// window follows; pressed again while it runs ("Stop") it stops the fit.
// "Use Fitted Values" hands the fitted fields on.
//
// The fit values the spreads by the method it follows: the series of the
// window's steps, or the two-factor solve to within 1e-5, as brevant-cli
// --fit with --steps or --method two-factor.
//
// A fit belongs to the record, the quotes and the method it was made from:
// once any changes (the record's own maturity aside, which no curve depends
// on; the steps too for the two-factor method, which takes none), the fit is
// cleared and a fit under way is stopped, so that neither its curve nor "Use
// Fitted Values" offers values of another record. The record the fit gave is
// its own: taking the fitted values keeps the fit.
class MarketQuotesPanel final : public QWidget {
    Q_OBJECT
  public:
    MarketQuotesPanel(std::vector<double> curveMaturities, QWidget* parent = nullptr);
    ~MarketQuotesPanel() override;

    // The record the fit starts from; its other fields are kept.
    void followRecord(const pricer_model::CreditParams& record);
    // How the fit values the spreads; seriesSteps may be autoSeriesSteps.
    void followMethod(pricer_bond::DefaultProbabilityMethod method, int seriesSteps);

    // The rows whose cells read as numbers; an empty weight is 1.
    [[nodiscard]] std::vector<pricer_calibration::SpreadQuote> quotes() const;
    void setQuotes(const std::vector<pricer_calibration::SpreadQuote>& quotes);
    // Cells from a spreadsheet's text, from the current cell on.
    void pasteText(const QString& text);

    [[nodiscard]] bool isFitting() const { return fit_.isValuing(); }
    [[nodiscard]] const std::optional<FittedValues>& fitted() const { return fitted_; }
    [[nodiscard]] QString fitText() const;

  Q_SIGNALS:
    void quotesChanged();
    void fitShown();    // a fit finished, was stopped or failed
    void fitCleared();  // the fit shown no longer holds and is gone
    void fittedValuesChosen(const FittedValues& fitted);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void loadQuotes();
    void fitOrStop();
    void finishFit(unsigned generation, std::optional<FittedValues> fitted, QString problem);
    void showFitting(bool fitting);
    void keepOneEmptyRow();
    // Every change of the quotes comes through here, once per edit however
    // many cells it touched.
    void quotesEdited();
    // The record a fit starts from now: the followed record, valued by the
    // followed method.
    [[nodiscard]] pricer_quantities::Record fitStartNow() const;
    // Clears the fit, or stops the one under way, when it was not made from
    // the record, quotes and method the panel now holds; why is the fit's
    // text.
    // True when something was cleared or stopped.
    bool dropFitNotMadeFromNow();
    void clearFit();
    void stopFit();
    // Red when it holds text that is no number.
    void markCell(QTableWidgetItem* item) const;

    std::vector<double> curveMaturities_;
    QTableWidget* table_;
    std::vector<QCheckBox*> fieldChoices_;
    QPushButton* fitButton_;
    QPushButton* useButton_;
    QLabel* fitLabel_;
    pricer_model::CreditParams record_{};
    pricer_bond::DefaultProbabilityMethod method_ = pricer_bond::DefaultProbabilityMethod::series;
    int seriesSteps_ = pricer_model::seriesSteps;
    std::optional<FittedValues> fitted_;
    // What the fit under way started from.
    pricer_quantities::Record fitStart_{};
    std::vector<pricer_calibration::SpreadQuote> fitQuotes_;
    bool filling_ = false;  // the table is being written by the panel itself
    charts::FollowingRun fit_;
    charts::LatestJobRunner runner_;  // last: stopped before the rest goes
};

// The panel's quotes as marks and its fitted curve, dashed, after the curves
// of the spread chart.
void appendMarketCurves(const MarketQuotesPanel& panel, std::vector<charts::Curve>& spreads);
