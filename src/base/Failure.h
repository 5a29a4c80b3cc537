// The one form of a failure: a stage that cannot do its work returns it, and scan or a front
// end reports it. Returning it in place of reporting keeps every report in one place, once.
#pragma once

#include <optional>
#include <string>
#include <tl/expected.hpp>

namespace sarnaby::base {

struct Failure {
    std::string Code{};   // the number behind "Error " in the report's caption: an ErrorCode
    std::string Text{};   // the message the report's body begins with
    std::string Path{};   // where it failed; empty for none
    std::string Reason{}; // why, as text; empty: the system's error number, if any, says why
    int SystemError = 0;  // the system's error number; 0 for none
};

// A failure at Path whose reason is the system's error number SystemError (0: none given).
Failure PathFailure(std::string Code, std::string Text, std::string Path, int SystemError);

// The system's text for error number Error as the C locale words it: a report's reason stays
// English under every locale, as the scripts that read reports expect.
std::string SystemReason(int Error);

// Why it failed: the reason given as text, else the system's text for its error number, else
// the empty text.
std::string FailureReason(const Failure& Failed);

// The body of the failure's report: its text, path and, when there is one, ": " and its reason
// ("Error: Create index /a/_dir.htm: Permission denied").
std::string FailureText(const Failure& Failed);

// What a stage boundary returns: its value, or the failure that kept it from one.
template <typename T = void> using Expected = tl::expected<T, Failure>;

inline tl::unexpected<Failure> Fail(Failure Failed) {
    return tl::unexpected<Failure>(std::move(Failed));
}

// What a read gives that always has a value to go on with (a setting's default where reading it
// failed), with the failure met, if any, for the caller to report.
template <typename T> struct WithFailure {
    T Value{};
    std::optional<Failure> Failed{};
};

} // namespace sarnaby::base
