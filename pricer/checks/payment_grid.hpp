#pragma once

#include <optional>

#include "pricer/bond/bond_inputs.hpp"

namespace pricer_checks {

// The payment grid: the maturities T at which N = paymentsPerYear x T is a
// whole number, so that the last payment date is the maturity and the
// principal is repaid there. Off the grid the valuation runs as it always
// has, with the coupons alone.
struct OffPaymentGrid {
    enum class Kind {
        noPaymentDate,  // N < 1 or not a number: no date, so P is nan
        offGrid,        // N >= 1 is not whole: the principal is never repaid
    };
    Kind kind = Kind::offGrid;
    double N = 0.0;
    // The maturity on the grid nearest to T, at least one date: the whole
    // number nearest N that some maturity gives exactly when multiplied by
    // paymentsPerYear; nothing when none near N does.
    std::optional<double> nearestMaturity;
    // Whether a batch field, read in single precision, can hold it.
    bool nearestHeldInSinglePrecision = false;
};

// Nothing when T is on the grid; schedules the engine refuses are not
// checked.
[[nodiscard]] std::optional<OffPaymentGrid> checkPaymentGrid(const pricer_bond::BondInputs& record);

}  // namespace pricer_checks
