#include "pricer/bond/ladder_sum.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace pricer_bond {

namespace {

// A positive normal m of exponent e is M units of 2^(e - 52), M a whole
// number in [2^52, 2^53). Staying at or below this M keeps every sum of the
// run inside the binade, where rounding has one spacing.
constexpr std::uint64_t mostUnits = (std::uint64_t{1} << 53) - 1;
// A term worth this many units or more is added one by one; the prefix sums
// of the smaller ones then cannot overflow.
constexpr double largestCountedTerm = 0x1p62;
constexpr std::uint64_t saturated = std::numeric_limits<std::uint64_t>::max();

bool isPositiveNormal(double m) {
    return m > 0.0 && std::isnormal(m);
}

int exponentOf(double m) {
    return std::ilogb(m);
}

// The coupon terms counted in the units of one binade: term i adds
// prefix[i] - prefix[i - 1] units to any m of that binade, except at the
// positions in special, which must be added as doubles.
class CountedTerms {
  public:
    explicit CountedTerms(const std::vector<double>& terms) : terms_(terms) {}

    // Counts terms 1 ... last in units of binade exponent, keeping what was
    // counted in the same binade before.
    void countUpTo(std::size_t last, int exponent) {
        if (exponent != exponent_) {
            exponent_ = exponent;
            prefix_.assign(1, 0);
            special_.clear();
            ++recounts_;
        }
        for (std::size_t i = prefix_.size(); i <= last; ++i) {
            std::uint64_t units = 0;
            if (!unitsOf(terms_[i], units)) {
                special_.push_back(i);
            }
            const std::uint64_t before = prefix_.back();
            prefix_.push_back(before >= saturated - units ? saturated : before + units);
        }
    }

    // The first special position at or after first, or none (beyond last).
    std::size_t nextSpecial(std::size_t first, std::size_t last) const {
        const auto found = std::lower_bound(special_.begin(), special_.end(), first);
        return found != special_.end() && *found <= last ? *found : last + 1;
    }

    // Units of terms first ... last (none special), or saturated.
    std::uint64_t unitsBetween(std::size_t first, std::size_t last) const {
        if (prefix_[last] == saturated) {
            return saturated;
        }
        return prefix_[last] - prefix_[first - 1];
    }

    // The last position t in first - 1 ... last whose terms first ... t fit
    // in room units.
    std::size_t lastFitting(std::size_t first, std::size_t last, std::uint64_t room) const {
        const std::uint64_t base = prefix_[first - 1];
        const auto end = prefix_.begin() + static_cast<std::ptrdiff_t>(last) + 1;
        const auto beyond =
            std::upper_bound(prefix_.begin() + static_cast<std::ptrdiff_t>(first), end, room,
                             [base](std::uint64_t limit, std::uint64_t sum) {
                                 return sum == saturated || sum - base > limit;
                             });
        return static_cast<std::size_t>(beyond - prefix_.begin()) - 1;
    }

    int exponent() const { return exponent_; }
    long recounts() const { return recounts_; }

  private:
    // The whole units a term adds to any m of this binade; false when that
    // depends on m (a tie goes to the even neighbour) or the term is negative,
    // not finite, or too large to count.
    bool unitsOf(double term, std::uint64_t& units) const {
        if (term < 0.0) {
            return false;
        }
        const double scaled = std::ldexp(term, 52 - exponent_);  // exact: a power of two
        if (!(scaled < largestCountedTerm)) {
            return false;
        }
        const double whole = std::floor(scaled);
        const double fraction = scaled - whole;  // exact
        if (fraction == 0.5) {
            return false;
        }
        units = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
        return true;
    }

    const std::vector<double>& terms_;
    int exponent_ = std::numeric_limits<int>::min();
    std::vector<std::uint64_t> prefix_;
    std::vector<std::size_t> special_;
    long recounts_ = 0;
};

// m + terms[first] + ... + terms[last], one addition after the other.
double addOneByOne(double m, const std::vector<double>& terms, std::size_t first,
                   std::size_t last) {
    for (std::size_t i = first; i <= last; ++i) {
        m = m + terms[i];
    }
    return m;
}

// m + couponTerms[1] + ... + couponTerms[last], as the chain forms it.
double addRow(double m, CountedTerms& counted, const std::vector<double>& terms, std::size_t last) {
    // A row whose additions keep leaving the binade (negative terms, say)
    // would recount its terms more often than it has terms: it is finished as
    // a chain, which costs no more.
    const long recountsBefore = counted.recounts();
    std::size_t first = 1;
    while (first <= last) {
        if (!isPositiveNormal(m) || counted.recounts() - recountsBefore > 2) {
            return addOneByOne(m, terms, first, last);
        }
        const int exponent = exponentOf(m);
        counted.countUpTo(last, exponent);
        const auto units = static_cast<std::uint64_t>(std::ldexp(m, 52 - exponent));
        const std::uint64_t room = mostUnits - units;
        const std::size_t special = counted.nextSpecial(first, last);
        if (first < special) {
            const std::uint64_t run = counted.unitsBetween(first, special - 1);
            if (run <= room) {
                m = std::ldexp(static_cast<double>(units + run), exponent - 52);
                first = special;
            } else {
                // m leaves the binade inside this run: up to there at once,
                // the addition that leaves it as a double.
                const std::size_t fitting = counted.lastFitting(first, special - 1, room);
                if (fitting >= first) {
                    m = std::ldexp(
                        static_cast<double>(units + counted.unitsBetween(first, fitting)),
                        exponent - 52);
                }
                m = m + terms[fitting + 1];
                first = fitting + 2;
                continue;
            }
        }
        if (first == special && special <= last) {
            m = m + terms[special];
            ++first;
        }
    }
    return m;
}

}  // namespace

double ladderSum(const std::vector<double>& couponTerms,
                 const std::vector<double>& principalTerms) {
    const std::size_t n = couponTerms.size() - 1;
    CountedTerms counted(couponTerms);
    double m = 0.0;
    for (std::size_t j = 1; j <= n; ++j) {
        m = addRow(m, counted, couponTerms, j);
        m = m + principalTerms[j];
    }
    return m;
}

}  // namespace pricer_bond
