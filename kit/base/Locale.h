// Locale: which language and region conventions formatting follows.
//
// A plain value naming an ICU locale ("en_US", "de_DE", "en_US_POSIX").
// posix() is the fixed locale for machine-readable dates and numbers; current()
// is the device's, "en_US" unless the app or a test sets another. Setting
// the device locale affects formatters created afterwards. Thread-safe.
#pragma once

#include <optional>
#include <string>

namespace kit {

class Locale {
public:
    explicit Locale(std::string identifier) : m_identifier(std::move(identifier)) { }

    static Locale posix() { return Locale("en_US_POSIX"); }
    static Locale current();
    // Replaces the device locale; nullopt restores the default ("en_US").
    static void setCurrent(std::optional<Locale>);

    const std::string& identifier() const { return m_identifier; }
    bool operator==(const Locale&) const = default;

private:
    std::string m_identifier;
};

} // namespace kit
