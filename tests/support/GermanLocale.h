// The German locale that the tests of the translated texts run under.
#pragma once

namespace sarnaby::test {

inline constexpr char GermanLocale[] = "de_DE.UTF-8";
inline constexpr char NoGermanLocale[] =
    "the locale de_DE.UTF-8 is not generated (scripts/install-deps.sh generates it)";

// True when the system has the locale GermanLocale.
bool GermanLocaleGenerated();

} // namespace sarnaby::test
