#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <QWidget>

#include "charts/following_run.hpp"
#include "charts/latest_job_runner.hpp"
#include "pricer/bond/bond_inputs.hpp"
#include "pricer/sensitivities/bond_risk.hpp"
#include "pricer/sensitivities/model_sensitivities.hpp"

class QLabel;
class QTableWidget;

// Brevant's "Sensitivities" window: the table of brevant-cli --sensitivities
// (the derivatives of bond_price, spread_bp and default_probability by each
// model input) and the row of --risk, for the record it follows.
//
// Every change of the record values both again off the window's thread; a
// newer record takes the place of one not yet valued. Until the new figures
// are in, the old ones stay, pale. A hidden window values nothing and catches
// up when shown. "Copy as CSV" (Ctrl+C) puts both tables on the clipboard as
// the command line prints them; "Close" and Escape hide the window.
class SensitivitiesWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit SensitivitiesWindow(QWidget* owner);
    ~SensitivitiesWindow() override;

    void followRecord(const pricer_bond::BondInputs& record);

    // To the right of owner if the screen has room, else to its left.
    void placeBeside(const QWidget& owner);

    bool isValuing() const { return run_.isValuing(); }
    // The CSV of --sensitivities, a blank line, then the CSV of --risk, of
    // the record shown; empty before the first figures.
    std::string csv() const;
    QString statusText() const;
    const QTableWidget& sensitivitiesTable() const { return *sensitivitiesTable_; }
    const QTableWidget& riskTable() const { return *riskTable_; }

  public Q_SLOTS:
    void copyCsv();

  Q_SIGNALS:
    void figuresShown();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    struct Figures {
        std::optional<std::string> refusal;
        pricer_sensitivities::ModelSensitivities sensitivities;
        pricer_sensitivities::BondRisk risk;
    };

    void startRun();
    void finishRun(unsigned generation, const Figures& figures);
    void setPale(bool pale);

    QTableWidget* sensitivitiesTable_;
    QTableWidget* riskTable_;
    QLabel* status_;
    pricer_bond::BondInputs record_{};
    charts::FollowingRun run_;
    std::chrono::steady_clock::time_point runStart_;
    std::string csv_;
    charts::LatestJobRunner runner_;  // last: stopped before the rest goes
};
