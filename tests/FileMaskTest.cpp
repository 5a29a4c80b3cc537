#include "scan/FileMask.h"

#include <gtest/gtest.h>

using namespace sarnaby::scan;

TEST(MatchesFileMaskTest, Cases) {
    const struct {
        const char* name;
        const char* mask;
        bool matches;
    } cases[] = {
        {"a.htm", "*.HTM", true},
        {"b.HTML", "*.HTM", true}, // the extension cut to three characters
        {"c.html", "*.htm", true},
        {"d.htmx", "*.HTM", true}, // any extension that begins with htm
        {"e.ht", "*.HTM", false},
        {"f.htm.bak", "*.HTM", false},
        {"htm", "*.HTM", false},
        {"page.txt", "*.HTM", false},
        {"a.txt", "*.HTM;*.TXT", true},
        {"a.txt", " *.htm ; *.txt ", true},
        {"a.txt", "*.htm;;", false},
        {"a.htm", "?.htm", true},
        {"ab.htm", "?.htm", false},
        {"Index.HTM", "i*x.*", true},
        {"a.htm", "", false},
        {"x.htm", "*", true},
        {"*m*?.hih", "*", true}, // a '*' in the mask is a wildcard also where the name has one
        {"a*b.htm", "a*.htm", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchesFileMask(c.name, c.mask), c.matches) << c.name << " " << c.mask;
    }
}
