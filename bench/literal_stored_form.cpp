// literal-stored-form --T V: the window's initial record with maturity V,
// valued by the literal stored form (M and S stored at the grid points, every
// date priced once, libm's pow, exp and sqrt in every distribution value),
// as a whole process. It prints what brevant-cli prints, so the two can be
// timed side by side; bench/vector-paths.py does.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "literal_pricer.hpp"
#include "number_text/field_number.hpp"
#include "pricer/commands/pricer_record.hpp"

int main(int argc, char** argv) {
    pricer_commands::PricerRecord record = pricer_commands::initialPricerRecord();
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--T") == 0) {
            record.T = std::strtod(argv[i + 1], nullptr);
        }
    }
    const double m = literal::pricedOnceValueCouponDebt(record);
    std::printf("P\t%s\nd\t%s\nm\t%s\n", number_text::fieldNumberText(record.P).c_str(),
                number_text::fieldNumberText(record.d).c_str(),
                number_text::fieldNumberText(m).c_str());
    return 0;
}
