// Whether a window can be shown: any one of the three variables that name a window system, set
// and not empty.
#include "platform/Display.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

using namespace sarnaby::platform;
using sarnaby::test::ScopedEnv;

TEST(DisplayTest, AnyWindowSystemVariableThatIsNotEmptyGivesADisplay) {
    const struct {
        const char* display;
        const char* wayland;
        const char* platform;
        bool shown;
    } cases[] = {
        {nullptr, nullptr, nullptr, false},    {"", "", "", false},
        {":0", nullptr, nullptr, true},        {nullptr, "wayland-0", nullptr, true},
        {nullptr, nullptr, "offscreen", true}, {"", "wayland-0", "", true},
    };
    for (const auto& c : cases) {
        const ScopedEnv display("DISPLAY", c.display);
        const ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        const ScopedEnv platform("QT_QPA_PLATFORM", c.platform);
        EXPECT_EQ(HasDisplay(), c.shown)
            << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
            << (c.platform ? c.platform : "-");
    }
}
