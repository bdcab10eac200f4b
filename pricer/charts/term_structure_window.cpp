/*
 * Values the credit spread and default probability over a list of maturities, for the record's own
 * X and a few others, and draws them in two charts. A change of record, other X, method or steps
 * ends in startRun, which hands copies of the inputs to a job; the job posts its result back to
 * the window, where finishRun stores it, redraws and composes the status line. A generation number
 * lets finishRun drop a result that a newer run has overtaken. Changes of the market quotes or the
 * fit go straight to showCurves, which redraws from the stored curves without valuing again.
 */
#include "pricer/charts/term_structure_window.hpp"

#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QMetaObject>
#include <QSpinBox>
#include <QValidator>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "number_text/field_number.hpp"
#include "number_text/message_text.hpp"
#include "pricer/bond/bond_inputs.hpp"
#include "pricer/checks/model_input_ranges.hpp"
#include "pricer/checks/series_settling.hpp"
#include "pricer/checks/valuation_messages.hpp"
#include "pricer/model/beta_limit.hpp"
#include "pricer/two_factor/two_factor_term_structures.hpp"

namespace {

// A positive estimate to three significant digits, whatever the locale.
std::string threeDigits(double value) {
    char digits[32];
    // The general format at precision 3 drops trailing zeros and turns to an exponent for small
    // values: 0.5 gives "0.5" and 0.0000123456 gives "1.23e-05", well within the 32 characters.
    const auto end =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 3).ptr;
    // std::to_chars writes no terminating null, so the string is built from the two pointers and
    // not from the buffer alone.
    return std::string(digits, end);
}

// The Steps field: a whole number of steps, or "auto" (its lowest value,
// autoSeriesSteps) typed as a word, letter by letter, in any case.
class SeriesStepsField final : public QSpinBox {
  public:
    // QSpinBox shows the special text in place of the number when the value equals its minimum, so
    // the word depends on the range set by the window's constructor.
    SeriesStepsField() { setSpecialValueText(QStringLiteral("auto")); }

  protected:
    QValidator::State validate(QString& input, int& position) const override {
        const QString word = specialValueText();
        // "a" and "AU" are Intermediate, so typing can go on; "Auto" is Acceptable. Blanks alone
        // trim to nothing, which every word starts with, and so are Intermediate too. An empty
        // field and anything that is no beginning of the word go to the base class, which judges
        // numbers.
        if (!input.isEmpty() && word.startsWith(input.trimmed(), Qt::CaseInsensitive)) {
            return input.trimmed().compare(word, Qt::CaseInsensitive) == 0
                       ? QValidator::Acceptable
                       : QValidator::Intermediate;
        }
        return QSpinBox::validate(input, position);
    }

    // Turns the accepted word into the minimum. The trimming and the disregard of case must match
    // those of validate, or a text accepted there would be read here as a number.
    int valueFromText(const QString& text) const override {
        return text.trimmed().compare(specialValueText(), Qt::CaseInsensitive) == 0
                   ? minimum()
                   : QSpinBox::valueFromText(text);
    }
};

// With the record's own curve this makes nine, the number of entries in curveColours; a higher
// limit without more colours would give two curves the same one.
constexpr std::size_t mostOtherLeverageRatios = 8;
constexpr const char* defaultOtherLeverageRatios = "1.2, 2, 3";

// The record's curve first, then the others in the order typed.
const QColor curveColours[] = {
    QColor(0x1f, 0x4e, 0x9c), QColor(0xe0, 0x7b, 0x00), QColor(0x2c, 0x9c, 0x3c),
    QColor(0xc6, 0x28, 0x28), QColor(0x7b, 0x3f, 0xa8), QColor(0x8c, 0x56, 0x4b),
    QColor(0xd0, 0x4f, 0xa4), QColor(0x60, 0x60, 0x60), QColor(0x17, 0xa2, 0xb8)};

// Bit for bit, so that a NaN typed twice is no change and -0 after 0 is one.
bool sameBits(const pricer_model::CreditParams& a, const pricer_model::CreditParams& b) {
    // memcmp also compares padding bytes, whose contents are unspecified, so the struct must be
    // nine doubles and nothing else. A new field stops the build here until the count is looked at
    // again.
    static_assert(sizeof(pricer_model::CreditParams) == 9 * sizeof(double), "no padding");
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The claim inputs of every curve outside the model's range: the record's,
// then each other X.
std::vector<pricer_checks::InputOutOfRange> inputsOutsideModel(
    const pricer_model::CreditParams& record, const std::vector<double>& leverageRatios) {
    pricer_bond::BondInputs inputs =
        pricer_bond::withCreditParams(pricer_bond::initialBondInputs(), record);
    std::vector<pricer_checks::InputOutOfRange> outside;
    // Entry 0 must be the record's X. The curves differ in X alone, so the record's pass reports
    // each claim input outside its range and later passes report just their X; otherwise one bad
    // input of the record would be repeated for every curve.
    for (std::size_t curve = 0; curve < leverageRatios.size(); ++curve) {
        inputs.X = leverageRatios[curve];
        for (const pricer_checks::InputOutOfRange& input :
             pricer_checks::inputsOutOfRange(inputs)) {
            const bool wanted = curve == 0 ? pricer_checks::isClaimInput(input.range->field)
                                           : input.range->field == "X";
            if (wanted) {
                outside.push_back(input);
            }
        }
    }
    return outside;
}

// One short line for the status, the values grouped by the range they leave:
// "Outside the model, valued as they stand: X = 0.9, X = 1 (X > 1)".
QString outsideModelSummary(const std::vector<pricer_checks::InputOutOfRange>& outside) {
    std::vector<const pricer_checks::ModelInputRange*> ranges;
    for (const pricer_checks::InputOutOfRange& input : outside) {
        // Ranges are told apart by address, not by text, and kept in the order they first appear,
        // which is the order of the groups in the line.
        if (std::find(ranges.begin(), ranges.end(), input.range) == ranges.end()) {
            ranges.push_back(input.range);
        }
    }
    QStringList groups;
    for (const pricer_checks::ModelInputRange* range : ranges) {
        std::string group;
        for (const pricer_checks::InputOutOfRange& input : outside) {
            if (input.range == range) {
                // The comma goes in front of every value but the first of its group: X = 0.9 and X
                // = 1 under one range become "X = 0.9, X = 1", and the range's text follows once
                // in brackets.
                group += (group.empty() ? "" : ", ") + std::string(range->field) + " = " +
                         number_text::messageNumber(input.value);
            }
        }
        groups << QString::fromStdString(group + " (" + std::string(range->text) + ")");
    }
    return QStringLiteral("Outside the model, valued as they stand: ") +
           groups.join(QStringLiteral("; "));
}

// The method choice's entries, in the order of TermStructureMethods.
constexpr const char* methodNames[] = {"Series", "Two-factor", "Both"};

QString stepsTip(bool seriesDrawn) {
    // By the estimate in this text, 200 steps cost about 200 * 200 / 2 = 20,000 evaluations a
    // point, and doubling the steps makes that four times as many.
    const QString tip = QStringLiteral(
        "Steps of the default-probability series (200 is the model's); each point costs about "
        "N\u00b2 / 2 evaluations. \"auto\": the series' limit, extrapolated over step counts to "
        "within 1e-5");
    return seriesDrawn ? tip
                       : tip + QStringLiteral(
                                   ". The two-factor method takes no steps: it refines "
                                   "its grids to within 1e-5");
}

// The largest finite estimate of every claim, if any is finite.
std::optional<double> largestErrorEstimate(
    const std::vector<pricer_model::TermStructureCurve>& curves) {
    std::optional<double> largest;
    for (const pricer_model::TermStructureCurve& curve : curves) {
        for (const pricer_model::ClaimValue& claim : curve.claims) {
            // A NaN estimate is skipped, since it would make the comparison meaningless. NaN, 2e-6
            // and 5e-6 give 5e-6; NaN throughout, or no curves, gives no value.
            if (!std::isnan(claim.defaultProbabilityError)) {
                largest = std::max(largest.value_or(0.0), claim.defaultProbabilityError);
            }
        }
    }
    return largest;
}

// A finding as a sentence of the status line, which begins in capitals.
QString statusSentence(const std::string& finding) {
    // Only the status line gets the capital; callers put the unchanged finding in the tooltip. An
    // empty finding stays empty.
    const QString text = QString::fromStdString(finding);
    return text.left(1).toUpper() + text.mid(1);
}

QString otherLeverageRatiosTip() {
    return QStringLiteral(
               "Leverage ratios drawn beside the record's X, separated by commas: "
               "at most %1")
        .arg(mostOtherLeverageRatios);
}

}  // namespace

// Builds the controls and sets their first values before connecting the fields' signals, so that
// filling them in starts no valuation. Members are initialised in the order of their declaration,
// so maturities_ has to be declared ahead of quotesPanel_, which is built from it.
TermStructureWindow::TermStructureWindow(QWidget* owner)
    : ChartWindow(QStringLiteral("Term Structure"), owner),
      maturities_(pricer_model::termStructureMaturities()),
      otherField_(new QLineEdit(QString::fromLatin1(defaultOtherLeverageRatios))),
      methodField_(new QComboBox),
      stepsLabel_(new QLabel(QStringLiteral("&Steps:"))),
      stepsField_(new SeriesStepsField),
      spreadView_(new charts::CurveChartView(QStringLiteral("Credit spread"),
                                             QStringLiteral("T (years)"),
                                             QStringLiteral("spread (bp)"))),
      probabilityView_(new charts::CurveChartView(QStringLiteral("Default probability"),
                                                  QStringLiteral("T (years)"),
                                                  QStringLiteral("Q (probability)"))),
      quotesPanel_(new MarketQuotesPanel(maturities_)) {
    auto* label = new QLabel(QStringLiteral("Other &X:"));
    label->setBuddy(otherField_);
    otherField_->setToolTip(otherLeverageRatiosTip());
    // A narrowed window still shows a few ratios.
    otherField_->setMinimumWidth(
        otherField_->fontMetrics().horizontalAdvance(QStringLiteral("1.2, 2, 3, 4.5")));
    // The other X above, the method and the series' steps below it: the
    // window keeps the width it had before there was a method to choose.
    auto* fields = new QGridLayout;
    controlRow().addLayout(fields, 1);
    controlRow().setAlignment(fields, Qt::AlignTop);
    fields->addWidget(label, 0, 0);
    fields->addWidget(otherField_, 0, 1, 1, 3);
    auto* methodLabel = new QLabel(QStringLiteral("&Method:"));
    methodLabel->setBuddy(methodField_);
    for (const char* name : methodNames) {
        methodField_->addItem(QString::fromLatin1(name));
    }
    // The index is the enum's value, here and in the cast back when the choice changes, so
    // methodNames and TermStructureMethods must keep the same order.
    methodField_->setCurrentIndex(static_cast<int>(methods_));
    methodField_->setToolTip(QStringLiteral(
        "The default probability drawn: the series of Steps, the model's own by the two-factor "
        "solve (brevant-cli --method two-factor), or both, the two-factor curves dotted"));
    fields->addWidget(methodLabel, 1, 0);
    fields->addWidget(methodField_, 1, 1);
    stepsLabel_->setBuddy(stepsField_);
    // Below 1 the field reads "auto": the series' limit, as --steps auto.
    static_assert(pricer_model::autoSeriesSteps == 0);
    // The range has to come before the value: a QSpinBox starts out with 0 to 99 and would cut a
    // value such as 200 to 99.
    stepsField_->setRange(pricer_model::autoSeriesSteps, pricer_model::mostSeriesSteps);
    stepsField_->setValue(seriesSteps_);
    // Without keyboard tracking valueChanged waits until the entry is finished, so typing 200 does
    // not start valuations at 2 and at 20 steps.
    stepsField_->setKeyboardTracking(false);
    stepsField_->setToolTip(stepsTip(true));
    fields->addWidget(stepsLabel_, 1, 2, Qt::AlignRight);
    fields->addWidget(stepsField_, 1, 3);
    fields->setColumnStretch(1, 1);
    setTabOrder(otherField_, methodField_);
    setTabOrder(methodField_, stepsField_);
    controlRow().addWidget(quotesPanel_, 3);
    // Quotes and fits are drawn over curves already valued, so these signals redraw and start no
    // run.
    connect(quotesPanel_, &MarketQuotesPanel::quotesChanged, this,
            &TermStructureWindow::showCurves);
    connect(quotesPanel_, &MarketQuotesPanel::fitShown, this, &TermStructureWindow::showCurves);
    connect(quotesPanel_, &MarketQuotesPanel::fitCleared, this, &TermStructureWindow::showCurves);
    connect(quotesPanel_, &MarketQuotesPanel::fittedValuesChosen, this,
            &TermStructureWindow::fittedValuesChosen);
    addChart(spreadView_);
    addChart(probabilityView_);
    resize(900, 820);
    // Takes in the default text and tells the quotes panel the method and steps, as later edits
    // will through the connections below.
    readOtherLeverageRatios();
    followFitMethod();
    // This fires at every keystroke. readOtherLeverageRatios asks for a run only if the list of
    // numbers changed, and run_.start then decides whether one begins.
    connect(otherField_, &QLineEdit::textChanged, this, [this] {
        readOtherLeverageRatios();
        startRun();
    });
    connect(methodField_, &QComboBox::currentIndexChanged, this,
            [this](int index) { chooseMethods(static_cast<TermStructureMethods>(index)); });
    connect(stepsField_, &QSpinBox::valueChanged, this, [this](int steps) {
        if (steps != seriesSteps_) {
            // Stored first, because followFitMethod passes seriesSteps_ on and startRun copies it
            // into the job.
            seriesSteps_ = steps;
            followFitMethod();
            run_.want();
            startRun();
        }
    });
}

TermStructureWindow::~TermStructureWindow() = default;

void TermStructureWindow::followRecord(const pricer_model::CreditParams& record) {
    // Before the first record, record_ holds just its starting contents; without the hasRecord
    // test a first record equal to them would be taken for no change and never be valued.
    if (run_.hasRecord() && sameBits(record, record_)) {
        return;
    }
    // Must precede startRun, which copies record_ into the job.
    record_ = record;
    run_.recordChanged();
    quotesPanel_->followRecord(record);
    startRun();
}

// Stores the choice before telling the quotes panel and starting a run, since both read methods_.
// With the two-factor method alone the Steps field is disabled but keeps its number, which counts
// again as soon as the series is drawn.
void TermStructureWindow::chooseMethods(TermStructureMethods methods) {
    if (methods == methods_) {
        return;
    }
    methods_ = methods;
    // The Steps belong to the series alone.
    const bool seriesDrawn = methods_ != TermStructureMethods::twoFactor;
    stepsField_->setEnabled(seriesDrawn);
    stepsLabel_->setEnabled(seriesDrawn);
    stepsField_->setToolTip(stepsTip(seriesDrawn));
    followFitMethod();
    run_.want();
    startRun();
}

// Has to be called after each change of methods_ or seriesSteps_, or the panel would go on fitting
// by the previous method or step count.
void TermStructureWindow::followFitMethod() {
    // With both drawn the fit is the series', whose curves it is read against.
    quotesPanel_->followMethod(methods_ == TermStructureMethods::twoFactor
                                   ? pricer_bond::DefaultProbabilityMethod::twoFactor
                                   : pricer_bond::DefaultProbabilityMethod::series,
                               seriesSteps_);
}

// Replaces the list of other X as a whole or not at all: the numbers are gathered in a local list,
// and one bad item leaves otherLeverageRatios_ untouched. An empty field is readable and leaves
// the record's curve alone.
void TermStructureWindow::readOtherLeverageRatios() {
    std::vector<double> ratios;
    QString problem;
    for (const QString& item : otherField_->text().split(QLatin1Char(','))) {
        // Blank items are passed over, so the comma at the end of "1.2, 2," is no error while the
        // next number is still to be typed, and the list stays equal to that of "1.2, 2".
        if (item.trimmed().isEmpty()) {
            continue;
        }
        const std::optional<double> X = number_text::parseFieldNumber(item.toStdString());
        if (!X) {
            problem = QStringLiteral("\"%1\" is not a number.").arg(item.trimmed());
            break;
        }
        // Tested before the number is added, so eight are accepted and the ninth is refused. Blank
        // items do not count.
        if (ratios.size() == mostOtherLeverageRatios) {
            problem = QStringLiteral("At most %1 other X are drawn; remove one.")
                          .arg(mostOtherLeverageRatios);
            break;
        }
        ratios.push_back(*X);
    }
    const bool readable = problem.isEmpty();
    // What cannot be read keeps the curves of what last could, and says why.
    otherField_->setStyleSheet(readable ? QString() : QStringLiteral("color: #c62828"));
    otherField_->setToolTip(
        readable ? otherLeverageRatiosTip()
                 : problem + QStringLiteral(" The curves stay those of the last X read.\n\n") +
                       otherLeverageRatiosTip());
    if (readable && ratios != otherLeverageRatios_) {
        otherLeverageRatios_ = std::move(ratios);
        run_.want();
    }
}

// Starts a valuation of the current record, other X, method and steps if run_ allows one, given
// whether the window is visible. The old curves stay on the charts, marked pending, until
// finishRun replaces them.
void TermStructureWindow::startRun() {
    const std::optional<unsigned> started = run_.start(isVisible());
    if (!started) {
        return;
    }
    const unsigned generation = *started;
    runStart_ = std::chrono::steady_clock::now();
    spreadView_->setPending(true);
    probabilityView_->setPending(true);
    setStatusText(QStringLiteral("Valuing..."));

    // The record's X leads the list; inputsOutsideModel, showCurves, twoFactorShortfall and
    // dataCsv all rely on the first curve being the record's.
    std::vector<double> ratios{record_.X};
    for (const double X : otherLeverageRatios_) {
        // Leaves out another X equal to the record's, so that the same curve is not drawn twice: a
        // record at 2 with "1.2, 2, 3" gives 2, 1.2, 3. Comparing bits lets a NaN match itself. An
        // X typed twice among the others is kept twice.
        if (std::bit_cast<std::uint64_t>(X) != std::bit_cast<std::uint64_t>(record_.X)) {
            ratios.push_back(X);
        }
    }
    // The job gets copies of every input, so edits made while it runs cannot reach it. It uses the
    // window itself just as the receiver of queued calls, which Qt runs on the window's thread and
    // discards if the window is destroyed first.
    runner_.run([this, generation, record = record_, ratios = std::move(ratios),
                 maturities = maturities_, steps = seriesSteps_,
                 methods = methods_](std::stop_token stop) {
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT runStarted(); }, Qt::QueuedConnection);
        // An empty optional stands for a stopped run, while an empty list within it means that
        // method was not asked for. The shared pointer lets the posted lambda be copied without
        // copying the curves, and lets it move them out though its captures are const.
        auto curves = std::make_shared<std::optional<ValuedCurves>>(ValuedCurves{});
        if (methods != TermStructureMethods::twoFactor) {
            auto series =
                pricer_model::valueTermStructures(record, ratios, maturities, stop, steps);
            if (series) {
                (*curves)->series = std::move(*series);
            } else {
                curves->reset();
            }
        }
        // Testing *curves first skips the two-factor solve when the series was stopped, and keeps
        // the code below from writing into an empty optional.
        if (*curves && methods != TermStructureMethods::series) {
            auto twoFactor =
                pricer_two_factor::twoFactorTermStructures(record, ratios, maturities, stop);
            if (twoFactor) {
                (*curves)->twoFactor = std::move(*twoFactor);
            } else {
                curves->reset();
            }
        }
        QMetaObject::invokeMethod(
            this, [this, generation, curves] { finishRun(generation, std::move(*curves)); },
            Qt::QueuedConnection);
    });
}

// Takes over a job's result on the window's thread. A stopped run is announced and changes nothing
// else, and an overtaken one is dropped, so the members below are replaced only by the result run_
// still expects.
void TermStructureWindow::finishRun(unsigned generation, std::optional<ValuedCurves> curves) {
    if (!curves) {
        Q_EMIT runCancelled();
        return;
    }
    if (!run_.finish(generation)) {
        return;  // a newer run is under way and will be shown instead
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - runStart_);
    curves_ = std::move(curves->series);
    twoFactorCurves_ = std::move(curves->twoFactor);
    // Kept apart from record_, which can move on while these curves are still drawn; the warnings
    // must speak of the record that was valued.
    shownRecord_ = record_;
    showCurves();
    // Both methods value the same list of X, so one set gives the count and the ratios: a record
    // and three other X are "4 curves" even when eight lines are drawn.
    const std::vector<pricer_model::TermStructureCurve>& drawn =
        curves_.empty() ? twoFactorCurves_ : curves_;
    std::vector<double> leverageRatios;
    for (const pricer_model::TermStructureCurve& curve : drawn) {
        leverageRatios.push_back(curve.X);
    }
    const pricer_model::ClaimValue* unsettled = nullptr;
    // Looked for at auto steps alone, where the series aims at a tolerance. The first curve with
    // such a claim supplies the one message.
    if (seriesSteps_ == pricer_model::autoSeriesSteps) {
        for (const pricer_model::TermStructureCurve& curve : curves_) {
            if (!unsettled) {
                unsettled = pricer_checks::firstUnsettledClaim(curve.claims);
            }
        }
    }
    QStringList status{QStringLiteral("%1 curves of %2 maturities%3, valued in %4 ms")
                           .arg(drawn.size())
                           .arg(maturities_.size())
                           .arg(valuedText())
                           .arg(took.count())};
    // The status sums the warnings up; its tooltip has them in the command
    // line's words.
    const std::vector<pricer_checks::InputOutOfRange> outside =
        inputsOutsideModel(shownRecord_, leverageRatios);
    QStringList warnings;
    for (const pricer_checks::InputOutOfRange& input : outside) {
        warnings << QString::fromStdString(pricer_checks::outOfRangeMessage(input));
    }
    if (!outside.empty()) {
        status << outsideModelSummary(outside);
    }
    // Inputs outside the model already say their values are no prices. The
    // two-factor Q is a probability by its making: the series' alone can
    // leave [0, 1] or fall.
    if (outside.empty()) {
        bool anyLeft = false;
        // The search stops at the first curve with a finding, the record's before the others, so
        // the status line gets at most one sentence of this kind.
        for (const pricer_model::TermStructureCurve& curve : curves_) {
            if (const auto left = pricer_checks::firstProbabilityOutOfRange(curve.claims)) {
                anyLeft = true;
                const std::string finding = pricer_checks::probabilityRangeMessage(*left);
                status << statusSentence(finding);
                warnings << QString::fromStdString(finding);
                break;
            }
        }
        // A Q outside [0, 1] already says the series cannot be read as one.
        for (std::size_t k = 0; !anyLeft && k < curves_.size(); ++k) {
            if (const auto fall = pricer_checks::firstProbabilityFall(curves_[k].claims)) {
                const std::string finding = pricer_checks::probabilityFallMessage(*fall);
                status << statusSentence(finding);
                warnings << QString::fromStdString(finding);
                break;
            }
        }
    }
    // Stands outside the test above, as does the two-factor shortfall below: a solve that has not
    // settled is reported even when inputs lie outside the model.
    if (unsettled) {
        const std::string finding = pricer_checks::unsettledProbabilityMessage(
            *unsettled, pricer_model::defaultSeriesTolerance);
        status << statusSentence(finding);
        warnings << QString::fromStdString(finding);
    }
    if (const std::optional<std::string> shortfall = twoFactorShortfall()) {
        status << statusSentence(*shortfall);
        warnings << QString::fromStdString(*shortfall);
    }
    setStatusText(status.join(QStringLiteral(". ")), warnings.join(QLatin1Char('\n')));
    // Emitted last, so that a receiver finds the new curves, status and tooltip already in place.
    Q_EMIT curvesShown();
}

// How the shown curves were valued, as the status line says it after
// "4 curves of 120 maturities": nothing for the model's 200-step series.
QString TermStructureWindow::valuedText() const {
    // The two lists tell which methods were drawn, since a method not asked for leaves its list
    // empty. The text starts with a blank because it directly follows "maturities" in the status
    // line.
    const bool autoSteps = seriesSteps_ == pricer_model::autoSeriesSteps;
    // With no estimate to show, the text reads "0".
    const QString autoEstimate =
        QString::fromStdString(threeDigits(largestErrorEstimate(curves_).value_or(0.0)));
    if (twoFactorCurves_.empty()) {
        if (autoSteps) {
            return QStringLiteral(" at auto steps (largest error estimate %1)").arg(autoEstimate);
        }
        return seriesSteps_ == pricer_model::seriesSteps
                   ? QString()
                   : QStringLiteral(" with %1-step series").arg(seriesSteps_);
    }
    QString twoFactor = QStringLiteral("the two-factor method");
    if (const std::optional<double> largest = largestErrorEstimate(twoFactorCurves_)) {
        twoFactor += QStringLiteral(" (largest error estimate %1)")
                         .arg(QString::fromStdString(threeDigits(*largest)));
    }
    // The name already carries its own "the", so the two-factor method alone reads " by the
    // two-factor method", and both at the model's steps read " by the series and the two-factor
    // method", each with any estimate in brackets.
    if (curves_.empty()) {
        return QStringLiteral(" by ") + twoFactor;
    }
    const QString series =
        autoSteps
            ? QStringLiteral("series at auto steps (largest error estimate %1)").arg(autoEstimate)
        : seriesSteps_ == pricer_model::seriesSteps
            ? QStringLiteral("series")
            : QStringLiteral("%1-step series").arg(seriesSteps_);
    return QStringLiteral(" by the ") + series + QStringLiteral(" and ") + twoFactor;
}

// brevant-cli --method two-factor's message for the first curve whose solve
// has no answer within the tolerance, or whose record has no such equation;
// a curve other than the record's is named by its X.
std::optional<std::string> TermStructureWindow::twoFactorShortfall() const {
    for (std::size_t k = 0; k < twoFactorCurves_.size(); ++k) {
        const pricer_model::TermStructureCurve& curve = twoFactorCurves_[k];
        // The inputs are rebuilt for each curve from the record that was valued, with the curve's
        // X put in last so that the record's own does not stand in its place.
        pricer_model::CreditParams params = pricer_model::withBetaLimit(shownRecord_);
        params.X = curve.X;
        pricer_bond::BondInputs inputs =
            pricer_bond::withCreditParams(pricer_bond::initialBondInputs(), params);
        inputs.method = pricer_bond::DefaultProbabilityMethod::twoFactor;
        inputs.seriesTolerance = pricer_two_factor::defaultTolerance;
        if (const auto message = pricer_checks::unsettledClaimsMessage(inputs, curve.claims)) {
            return (k == 0 ? std::string() : "X = " + number_text::messageNumber(curve.X) + ": ") +
                   *message;
        }
    }
    return std::nullopt;
}

// Rebuilds both charts from the stored curves and the quotes panel's present state, so it may be
// called at any time, before the first run too, when both lists are empty.
void TermStructureWindow::showCurves() {
    std::vector<charts::Curve> spreads;
    std::vector<charts::Curve> probabilities;
    const bool bothDrawn = !curves_.empty() && !twoFactorCurves_.empty();
    // With quotes or a fit to read, the spread axis follows the record, the
    // quotes and the fit; the other X are drawn but clipped.
    const bool quotesShown = !quotesPanel_->quotes().empty() || quotesPanel_->fitted();
    // With both methods each X keeps its colour; the two-factor curve is a
    // darker shade of it, dotted (a fit is dashed), and the legend names the
    // method.
    const auto addCurves = [&](const std::vector<pricer_model::TermStructureCurve>& curves,
                               bool twoFactor) {
        for (std::size_t i = 0; i < curves.size(); ++i) {
            const pricer_model::TermStructureCurve& curve = curves[i];
            // Index i means the same X in both lists, which is what gives a curve and its
            // two-factor partner one colour. A factor of 150 leaves two thirds of the brightness.
            const QColor colour = curveColours[i % std::size(curveColours)];
            charts::Curve spread{
                .name = QStringLiteral("X = %1").arg(charts::chartNumberText(curve.X)),
                .x = {},
                .y = {},
                .color = twoFactor ? colour.darker(150) : colour,
                .framesAxis = i == 0 || !quotesShown,
                .dotted = twoFactor,
            };
            if (i == 0) {
                spread.name += QStringLiteral(" (record)");
            }
            if (twoFactor) {
                spread.name += QStringLiteral(", two-factor");
            } else if (bothDrawn) {
                spread.name += QStringLiteral(", series");
            }
            // Copied once the name is complete but before any point is added, so the two share
            // name, colour and line style and then fill separately. The axis flag is set again
            // because quotes bear on the spread chart alone.
            charts::Curve probability = spread;
            probability.framesAxis = true;
            // The points whose Q left [0, 1], drawn over the curve in the
            // black of no curve; the others are left out of it.
            charts::Curve outside{.name = spread.name + QStringLiteral(": Q outside [0, 1]"),
                                  .x = {},
                                  .y = {},
                                  .color = QColor(0x00, 0x00, 0x00)};
            bool anyOutside = false;
            bool anyValue = false;
            for (const pricer_model::ClaimValue& claim : curve.claims) {
                spread.x.push_back(claim.T);
                spread.y.push_back(pricer_model::creditSpreadBasisPoints(claim));
                probability.x.push_back(claim.T);
                probability.y.push_back(claim.defaultProbability);
                anyValue = anyValue || !std::isnan(claim.defaultProbability);
                // The check takes a run of claims and finds the first outside; given one claim at
                // a time, it judges each point by itself.
                const bool left =
                    pricer_checks::firstProbabilityOutOfRange({&claim, 1}).has_value();
                anyOutside = anyOutside || left;
                // Every maturity gets an entry, so x and y stay the same length: Q of 0.4, 1.02
                // and 0.9 becomes NaN, 1.02, NaN.
                outside.x.push_back(claim.T);
                outside.y.push_back(left ? claim.defaultProbability
                                         : std::numeric_limits<double>::quiet_NaN());
            }
            // A record with no two-factor equation has no curve to name: the
            // status says why.
            if (twoFactor && !anyValue) {
                // Leaves before anything is added, so the curve is missing from both charts and
                // both legends. A series without values is still added.
                continue;
            }
            spreads.push_back(std::move(spread));
            probabilities.push_back(std::move(probability));
            if (anyOutside) {
                probabilities.push_back(std::move(outside));
            }
        }
    };
    addCurves(curves_, false);
    addCurves(twoFactorCurves_, true);
    // Eight names and more do not fit below a chart: beside it they do.
    for (charts::CurveChartView* view : {spreadView_, probabilityView_}) {
        view->chart()->legend()->setAlignment(bothDrawn ? Qt::AlignRight : Qt::AlignBottom);
    }
    // Has to come before the list is moved into the view. The probability chart gets no market
    // curves.
    appendMarketCurves(*quotesPanel_, spreads);
    spreadView_->setCurves(std::move(spreads));
    probabilityView_->setCurves(std::move(probabilities));
    // Quotes typed while a valuation runs leave its curves pale.
    spreadView_->setPending(run_.isValuing());
    probabilityView_->setPending(run_.isValuing());
}

// Writes the record's curve alone, the first of each list; the other X are drawn but not exported.
// The flag passed with the series is true at auto steps, and for the two-factor method by itself
// it is true whatever the steps.
std::string TermStructureWindow::dataCsv() const {
    const bool converged = seriesSteps_ == pricer_model::autoSeriesSteps;
    if (!curves_.empty() && !twoFactorCurves_.empty()) {
        return pricer_model::termStructureCsvOfBothMethods(
            curves_.front().claims, twoFactorCurves_.front().claims, converged);
    }
    if (!twoFactorCurves_.empty()) {
        return pricer_model::termStructureCsv(twoFactorCurves_.front().claims, true);
    }
    return curves_.empty() ? pricer_model::termStructureCsv({}, converged)
                           : pricer_model::termStructureCsv(curves_.front().claims, converged);
}

QString TermStructureWindow::dataFileName() const {
    return QStringLiteral("term-structure.csv");
}

QString TermStructureWindow::pictureFileName() const {
    return QStringLiteral("term-structure.png");
}

// Changes made while the window was hidden get their run here: startRun passes isVisible() on, and
// Qt already reports the widget visible when this event arrives.
void TermStructureWindow::showEvent(QShowEvent* event) {
    ChartWindow::showEvent(event);
    startRun();
}
