#pragma once

#include "pricer/model/credit_params.hpp"

// The window's initial record as one claim maturing at T, written out so that
// the tests' expected values do not lean on the engine's own defaults.
inline pricer_model::CreditParams initialClaim(double T) {
    return pricer_model::CreditParams{.rho = -0.25,
                                      .sigma = 0.2,
                                      .eta = 0.03162277660168379,
                                      .beta = 1.0,
                                      .alpha = 0.06,
                                      .r = 0.075,
                                      .T = T,
                                      .X = 1.4,
                                      .omega = 0.3};
}
