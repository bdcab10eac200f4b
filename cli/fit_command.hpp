#pragma once

#include <string>
#include <string_view>

#include "pricer/quantities/record.hpp"

namespace cli {

// --fit FIELDS --quotes FILE: the fitted fields, rmse_bp and iterations, one
// name<TAB>value line each. Status 1 when the quotes cannot be read or the
// fit fails, 2 for a list of fields that makes no fit.
int runFitCommand(std::string_view program, const pricer_quantities::Record& record,
                  const std::string& fields, const std::string& quotesFile);

// --fit FIELDS --bonds FILE: the fitted fields, rmse_QUOTE in the quote's
// units, iterations, then residual<TAB>id<TAB>value per bond (the bond's
// quantity less its quote). Status 1 when the bonds cannot be read or the
// fit fails, 2 for a list of fields that makes no fit.
int runBondFitCommand(std::string_view program, const pricer_quantities::Record& record,
                      const std::string& fields, const std::string& bondsFile);

}  // namespace cli
