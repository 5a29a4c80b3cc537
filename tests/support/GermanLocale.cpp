/*
 * Asks the C library for the locale by creating it and freeing it at once, so the process's
 * current locale stays as it was.
 */
#include "support/GermanLocale.h"

#include <clocale>

namespace sarnaby::test {

bool GermanLocaleGenerated() {
    const locale_t german = ::newlocale(LC_ALL_MASK, GermanLocale, locale_t{});
    if (german == locale_t{}) {
        return false;
    }
    ::freelocale(german);
    return true;
}

} // namespace sarnaby::test
