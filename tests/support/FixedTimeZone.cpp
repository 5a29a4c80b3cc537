/*
 * Changes the process's TZ variable and calls tzset after each change, keeping the earlier value
 * for the destructor to put back.
 */
#include "support/FixedTimeZone.h"

#include <clocale>
#include <cstdlib>
#include <ctime>

namespace sarnaby::test {

FixedTimeZone::FixedTimeZone(const char* zone) {
    const char* old = std::getenv("TZ");
    // An unset TZ is remembered apart from an empty one, since the two can mean different zones.
    hadZone_ = old != nullptr;
    oldZone_ = old ? old : "";
    Use(zone);
    std::setlocale(LC_ALL, "C");
}

FixedTimeZone::~FixedTimeZone() {
    if (hadZone_) {
        ::setenv("TZ", oldZone_.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

void FixedTimeZone::Use(const char* zone) {
    ::setenv("TZ", zone, 1);
    ::tzset();
}

} // namespace sarnaby::test
