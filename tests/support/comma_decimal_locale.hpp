#pragma once

#include <clocale>
#include <string>

// The process in de_DE.UTF-8, whose decimal point is a comma, for one
// scope; the locale it found is restored afterwards, whatever the test did.
// The test command installs the locale, so a test that needs it asserts
// active() rather than skipping.
class CommaDecimalLocale {
  public:
    static constexpr const char* name = "de_DE.UTF-8";

    CommaDecimalLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
        active_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~CommaDecimalLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    bool active() const { return active_; }

    // Whether the locale is installed at all, for tests that hand it to a
    // child program; the process's own locale is left as it is.
    static bool installed() { return CommaDecimalLocale().active(); }

  private:
    std::string previous_;
    bool active_ = false;
};
