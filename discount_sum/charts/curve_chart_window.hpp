#pragma once

#include <optional>

#include "analytics/short_rate_params.hpp"
#include "charts/chart_window.hpp"
#include "discount_sum/engine/rate_curves.hpp"

// Ondrelle's "Curve Chart" window: the discount factor, the zero rate and the
// instantaneous forward rate over the tabulation's 50,000 maturities, each in
// a chart with its own axis. Each OK's curves are drawn over the previous
// OK's, which stay beneath them, pale. "Save Data..." writes the latest
// curves as ondrelle-cli --curve prints them.
class CurveChartWindow final : public charts::ChartWindow {
    Q_OBJECT
  public:
    explicit CurveChartWindow(QWidget* owner);

    // The curves of params become the latest, the latest the previous.
    void showCurvesOf(const analytics::ShortRateParams& params);

    const std::optional<discount_sum::RateCurves>& latest() const { return latest_; }
    const std::optional<discount_sum::RateCurves>& previous() const { return previous_; }

  protected:
    std::string dataCsv() const override;
    QString dataFileName() const override;
    QString pictureFileName() const override;

  private:
    void showCurves();

    charts::CurveChartView* factorView_;
    charts::CurveChartView* zeroRateView_;
    charts::CurveChartView* forwardRateView_;
    std::optional<discount_sum::RateCurves> latest_;
    std::optional<discount_sum::RateCurves> previous_;
    QString latestName_;
};
