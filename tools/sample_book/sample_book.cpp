/*
 * Builds two CSV texts from fixed tables and arithmetic on the row number, with no random draws or
 * outside state.
 */
#include "tools/sample_book/sample_book.hpp"

#include <array>

#include "number_text/field_number.hpp"

namespace sample_book {

std::string bookCsv(int rows) {
    constexpr std::array<double, 6> maturities{0.5, 1, 2, 3, 4, 5};
    constexpr std::array<double, 5> coupons{3, 4, 5, 6, 7.5};
    std::string csv = "id,T,X,sigma,C,paymentsPerYear,notional\n";
    // Maturities repeat every 6 rows and coupons every 5, so 30 rows meet all their pairs. Row k =
    // 3 gets X 1.8, sigma 0.3 and notional -2,000,000.
    for (int k = 0; k < rows; ++k) {
        // Tenths and hundredths formed as quotients, so each reads as typed.
        const double X = (12 + k * 7 % 15) / 10.0;
        const double sigma = (15 + 5 * (k % 4)) / 100.0;
        const long long notional = (k % 11 == 3 ? -1 : 1) * 50000LL * (1 + k * 13 % 100);
        std::string id = std::to_string(k + 1);
        // Pads to five digits, which holds for up to 99,999 rows.
        id.insert(0, 5 - id.size(), '0');
        csv += "BOND" + id + "," +
               number_text::fieldNumberText(maturities[static_cast<std::size_t>(k) % 6]) + "," +
               number_text::fieldNumberText(X) + "," + number_text::fieldNumberText(sigma) + "," +
               number_text::fieldNumberText(coupons[static_cast<std::size_t>(k) % 5]) + ",2," +
               std::to_string(notional) + "\n";
    }
    return csv;
}

// The combined row repeats the figures of the rows above it, so a change to one belongs in both.
std::string scenariosCsv() {
    return "scenario,r,X,sigma,omega\n"
           "rates_up_100bp,+0.01,,,\n"
           "assets_down_20pct,,*0.8,,\n"
           "vol_up,,,+0.05,\n"
           "recovery_down,,,,=0.6\n"
           "combined,+0.01,*0.8,+0.05,=0.6\n";
}

}  // namespace sample_book
