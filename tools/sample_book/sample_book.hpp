#pragma once

#include <string>

// A book of positions and a file of stress scenarios made up for the
// pictures and the benchmarks: the same bytes on every machine.
namespace sample_book {

// The portfolio CSV "id,T,X,sigma,C,paymentsPerYear,notional" of rows bonds:
// maturities of 0.5 to 5 years paying twice a year, X from 1.2 to 2.6,
// notionals from 50,000 to 5,000,000 and some short.
[[nodiscard]] std::string bookCsv(int rows);

// Five stresses: rates up 100 bp, asset values down 20 %, volatility up,
// recoveries down, and all of them at once.
[[nodiscard]] std::string scenariosCsv();

}  // namespace sample_book
