// first-passage-monte-carlo: the default probability Q of a record by Monte
// Carlo of the model's dynamics, with its standard error.
//
//     first-passage-monte-carlo [--rho V] [--sigma V] [--eta V] [--beta V]
//         [--alpha V] [--r V] [--T V] [--X V] [--paths N] [--steps-per-year N]
//         [--seed S] [--threads N]
//
// The record starts as the window's (rho -0.25, sigma 0.2, eta sqrt(0.001),
// beta 1, alpha 0.06, r 0.075, T 0.5, X 1.4). Prints Q, its standard error,
// the simulated discount factor and its standard error, the paths and the
// steps of each, one "name\tvalue" line each. The same bits with any
// --threads.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <oneapi/tbb/global_control.h>

#include "tools/first_passage_monte_carlo/first_passage_simulation.hpp"

namespace {

using namespace first_passage_monte_carlo;

[[noreturn]] void usage(const std::string& text) {
    std::fprintf(stderr, "first-passage-monte-carlo: %s\n", text.c_str());
    std::exit(2);
}

double numberOf(std::string_view name, std::string_view text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        usage(std::string(name) + ": \"" + std::string(text) + "\" is not a number");
    }
    return value;
}

std::uint64_t countOf(std::string_view name, std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0) {
        usage(std::string(name) + ": \"" + std::string(text) + "\" is not a positive whole number");
    }
    return value;
}

void print(std::string_view name, double value) {
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    std::printf("%.*s\t%.*s\n", static_cast<int>(name.size()), name.data(),
                static_cast<int>(end - digits), digits);
}

}  // namespace

int main(int argc, char** argv) {
    SimulatedRecord record{.rho = -0.25,
                           .sigma = 0.2,
                           .eta = std::sqrt(0.001),
                           .beta = 1.0,
                           .alpha = 0.06,
                           .r = 0.075,
                           .T = 0.5,
                           .X = 1.4};
    SimulationSettings settings;
    std::optional<tbb::global_control> threads;
    const struct {
        std::string_view name;
        double SimulatedRecord::*member;
    } fields[] = {{"--rho", &SimulatedRecord::rho},     {"--sigma", &SimulatedRecord::sigma},
                  {"--eta", &SimulatedRecord::eta},     {"--beta", &SimulatedRecord::beta},
                  {"--alpha", &SimulatedRecord::alpha}, {"--r", &SimulatedRecord::r},
                  {"--T", &SimulatedRecord::T},         {"--X", &SimulatedRecord::X}};
    for (int i = 1; i < argc; i += 2) {
        const std::string_view name = argv[i];
        if (i + 1 >= argc) {
            usage(std::string(name) + " wants a value");
        }
        const std::string_view value = argv[i + 1];
        bool known = false;
        for (const auto& field : fields) {
            if (name == field.name) {
                record.*field.member = numberOf(name, value);
                known = true;
            }
        }
        if (known) {
            continue;
        }
        if (name == "--paths") {
            settings.paths = countOf(name, value);
        } else if (name == "--steps-per-year") {
            settings.stepsPerYear = static_cast<int>(countOf(name, value));
        } else if (name == "--seed") {
            settings.seed = countOf(name, value);
        } else if (name == "--threads") {
            threads.emplace(tbb::global_control::max_allowed_parallelism,
                            static_cast<std::size_t>(countOf(name, value)));
        } else {
            usage("unknown option " + std::string(name));
        }
    }
    if (!(record.beta > 0.0) || !(record.sigma > 0.0) || !(record.T > 0.0) || !(record.X > 0.0) ||
        !(std::fabs(record.rho) <= 1.0) || !(record.eta >= 0.0)) {
        usage("wants beta > 0, sigma > 0, T > 0, X > 0, |rho| <= 1 and eta >= 0");
    }
    const SimulatedProbability result = simulateFirstPassage(record, settings);
    print("default_probability", result.defaultProbability);
    print("standard_error", result.standardError);
    print("discount_factor", result.discountFactor);
    print("discount_factor_standard_error", result.discountStandardError);
    print("paths", static_cast<double>(settings.paths));
    print("steps", result.steps);
    return EXIT_SUCCESS;
}
