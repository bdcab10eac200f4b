#pragma once

#include <QString>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "charts/chart_window.hpp"
#include "charts/following_run.hpp"
#include "charts/latest_job_runner.hpp"
#include "pricer/charts/market_quotes_panel.hpp"
#include "pricer/model/credit_params.hpp"
#include "pricer/model/term_structure.hpp"

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// The default probabilities the window draws: the series (of its Steps), the
// model's own by the two-factor solve, or both side by side.
enum class TermStructureMethods { series, twoFactor, both };

// Brevant's "Term Structure" window: the credit spread and the default
// probability of the risky zero-coupon claim against maturity, one curve for
// the record's X and one for each other X typed into the window. "Method"
// draws each X's curve by the series, by the two-factor solve (one
// single-threaded solve per X, the X side by side), or by both, the
// two-factor curve dotted in a darker shade of its X's colour.
//
// It follows the record it is given: every change starts a valuation of all
// curves on all cores, off the window's thread, and stops the one under way.
// Until the new curves are in, the old ones stay, pale. A hidden window
// values nothing and catches up when shown. "Save Data..." writes the curve
// of the record's X as brevant-cli --term-structure prints it (with --method
// two-factor when that method alone is drawn; both methods' columns side by
// side when both are).
//
// The quotes' "Fit" fits by the two-factor method when it alone is drawn,
// otherwise by the series of the Steps.
class TermStructureWindow final : public charts::ChartWindow {
    Q_OBJECT
  public:
    explicit TermStructureWindow(QWidget* owner);
    ~TermStructureWindow() override;

    void followRecord(const pricer_model::CreditParams& record);

    const std::vector<double>& maturities() const { return maturities_; }
    // The X of every curve after the record's, as last read from the window.
    const std::vector<double>& otherLeverageRatios() const { return otherLeverageRatios_; }
    // The steps of every point's default-probability series, as set in the
    // window; autoSeriesSteps when it reads "auto".
    int seriesSteps() const { return seriesSteps_; }
    TermStructureMethods methods() const { return methods_; }
    // The series' curves shown, none when the two-factor method alone is
    // drawn; the first is the record's X.
    const std::vector<pricer_model::TermStructureCurve>& curves() const { return curves_; }
    // The two-factor curves shown, none when the series alone is drawn.
    const std::vector<pricer_model::TermStructureCurve>& twoFactorCurves() const {
        return twoFactorCurves_;
    }
    const pricer_model::CreditParams& shownRecord() const { return shownRecord_; }
    bool isValuing() const { return run_.isValuing(); }
    MarketQuotesPanel& marketQuotes() { return *quotesPanel_; }

  Q_SIGNALS:
    void runStarted();
    // A run stopped by a newer one; its curves are never shown.
    void runCancelled();
    void curvesShown();
    // "Use Fitted Values": the fitted fields, for the record's owner to take.
    void fittedValuesChosen(const FittedValues& fitted);

  protected:
    std::string dataCsv() const override;
    QString dataFileName() const override;
    QString pictureFileName() const override;
    void showEvent(QShowEvent* event) override;

  private:
    // What one run values: the curves of each method drawn.
    struct ValuedCurves {
        std::vector<pricer_model::TermStructureCurve> series;
        std::vector<pricer_model::TermStructureCurve> twoFactor;
    };

    void readOtherLeverageRatios();
    void chooseMethods(TermStructureMethods methods);
    // The quotes' fit by the method drawn, and the series' at the Steps.
    void followFitMethod();
    void startRun();
    void finishRun(unsigned generation, std::optional<ValuedCurves> curves);
    void showCurves();
    QString valuedText() const;
    std::optional<std::string> twoFactorShortfall() const;

    std::vector<double> maturities_;
    QLineEdit* otherField_;
    QComboBox* methodField_;
    QLabel* stepsLabel_;
    QSpinBox* stepsField_;
    charts::CurveChartView* spreadView_;
    charts::CurveChartView* probabilityView_;
    MarketQuotesPanel* quotesPanel_;
    std::vector<double> otherLeverageRatios_;
    int seriesSteps_ = pricer_model::seriesSteps;
    TermStructureMethods methods_ = TermStructureMethods::series;
    pricer_model::CreditParams record_{};
    charts::FollowingRun run_;
    std::chrono::steady_clock::time_point runStart_;
    std::vector<pricer_model::TermStructureCurve> curves_;
    std::vector<pricer_model::TermStructureCurve> twoFactorCurves_;
    pricer_model::CreditParams shownRecord_{};
    charts::LatestJobRunner runner_;  // last: stopped before the rest goes
};
