/*
 * Checks how a scope choice becomes the path of an index page: the top directory of the scope with
 * _dir.htm below it, or an empty string where there is no top.
 */
#include "desktop/window/BrowserStart.h"
#include "settings/Settings.h"
#include "support/GuiTest.h"

using namespace sarnaby::desktop;
using sarnaby::scan::RunScope, sarnaby::scan::ScopeChoice;
using sarnaby::settings::SetSelectedDrives;
using sarnaby::test::GuiTest, sarnaby::test::ScopedDriveSetting;

namespace {

using BrowserStartTest = GuiTest;

TEST_F(BrowserStartTest, IndexPathAtTheTopOfEachScope) {
    ScopedDriveSetting drives(("C=/;D=" + tree_.Path("d")).c_str());
    struct Case {
        ScopeChoice Choice;
        std::string Path;
    };
    // D stands before C here and the all-drives case expects D's directory, so the first selected
    // drive counts, not the first letter.
    SetSelectedDrives("D,C,");
    // Q has no entry in the drive table, so its path is empty.
    const Case cases[] = {
        {{RunScope::AllDrives, 'C', "", 0, ""}, tree_.Path("d/_dir.htm")},
        {{RunScope::CurrentDrive, 'C', "", 0, ""}, "/_dir.htm"},
        {{RunScope::CurrentDrive, 'D', "", 0, ""}, tree_.Path("d/_dir.htm")},
        {{RunScope::CurrentDrive, 'Q', "", 0, ""}, ""},
        {{RunScope::CurrentDirectory, 'C', "/web", 0, ""}, "/web/_dir.htm"},
        {{RunScope::CurrentDirectory, 'C', "/", 0, ""}, "/_dir.htm"},
        {{RunScope::BrowserCache, 'C', "", 2, "/cache/"}, "/cache//_dir.htm"},
        {{RunScope::BrowserCache, 'C', "", 0, "Cache not found"}, "Cache not found/_dir.htm"},
        {{RunScope::BrowserCache, 'C', "", 2, ""}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScopeIndexPath(c.Choice), c.Path) << static_cast<int>(c.Choice.Scope);
    }
    // With no drive selected, all drives have no first top either.
    SetSelectedDrives("");
    EXPECT_EQ(ScopeIndexPath({RunScope::AllDrives, 'C', "", 0, ""}), "");
}

} // namespace
