/*
 * Checks how a change in a watched directory is judged: whether it matters to the index, and
 * whether the file is one the program wrote. IsOwnFile needs both a fitting name and the marker in
 * the file, HasOwnName looks at the name alone, and MattersToIndex leaves out files that are the
 * program's own. Real files in a temporary tree supply the markers.
 */
#include "watch/OwnFiles.h"

#include "page/GeneratedPage.h"
#include "page/OwnFileNames.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <string>

using namespace sarnaby::watch;
using sarnaby::page::ModernPageFirstLine, sarnaby::page::ModernPageMarkerLine,
    sarnaby::page::SearchDataHead, sarnaby::page::SearchPageHead;
using sarnaby::test::TempTree;

namespace {

const std::string ModernHead = std::string(ModernPageFirstLine) + "\r\n" +
                               std::string(ModernPageMarkerLine) + "\r\n<title>x</title>\r\n";
const std::string UsersPage = "<HTML>\r\n<TITLE>Mine</TITLE>\r\n</HTML>\r\n";

TEST(OwnFilesTest, TheProgramsNamesAreItsOwnOnlyWithItsMarker) {
    const TempTree tree;
    // The mask is upper case while the names are lower case, so it must match without regard to
    // case; it takes page.html as well.
    const WatchedNames names{.Mask = "*.HTM", .Excludes = {"_build"}};
    const struct {
        const char* name;
        const char* content; // null: no such file (gone, say)
        bool isDir;
        bool matters;
    } cases[] = {
        {"page.htm", "", false, true},       {"page.html", "", false, true},
        {"notes.txt", "", false, false},     {"_searchx.htm", "", false, true},
        {".page.htm.tmp", "", false, false}, {"sub", nullptr, true, true},
        {".git", nullptr, true, false},      {"_build", nullptr, true, false},
        {"_dir.htm", nullptr, true, true},
    };
    // No file is written for these cases, so name and isDir decide. Directories are not held to
    // the mask: "sub" matters, while the hidden ".git" and the excluded "_build" do not.
    for (const auto& c : cases) {
        EXPECT_EQ(MattersToIndex(tree.Root(), c.name, c.isDir, names), c.matters) << c.name;
    }

    const struct {
        const char* name;
        std::string content;
        bool own;
    } files[] = {
        {"_dir.htm", ModernHead, true},
        {"_search.htm", std::string(SearchPageHead) + "<title>x</title>\r\n", true},
        {"_search1.js", std::string(SearchDataHead) + "data();\r\n", true},
        {"_search12.js", std::string(SearchDataHead), true},
        {"_search-3fa9c1.js", std::string(SearchDataHead) + "data();\r\n", true},
        {"_dir.htm", UsersPage, false},
        {"_search.htm", UsersPage, false},
        {"_search1.js", "var mine = 1;\r\n", false},
        {"_search-3fa9c1.js", "var mine = 1;\r\n", false},
        {"_search.js", std::string(SearchDataHead), false}, // no name of ours
        {"other.htm", ModernHead, false},                   // the marker alone makes no file ours
    };
    for (const auto& f : files) {
        // Some names come twice, with our content and with the user's, so the suffix keeps them
        // apart: "d-_dir.htm-own" and "d-_dir.htm-user".
        const std::string dir = tree.Path(std::string("d-") + f.name + (f.own ? "-own" : "-user"));
        // WriteFile takes a path below the root, so the root and its slash are cut off.
        tree.WriteFile(dir.substr(tree.Root().size() + 1) + "/" + f.name, f.content);
        EXPECT_EQ(IsOwnFile(dir, f.name), f.own) << f.name << " in " << dir;
        // A user's "_dir.htm" matters like any page, but a user's "_search1.js" does not, as the
        // mask leaves it out.
        EXPECT_EQ(MattersToIndex(dir, f.name, false, names),
                  !f.own && std::string(f.name).ends_with(".htm"))
            << f.name << " in " << dir;
    }
    // A file gone cannot be told by its marker; its name alone says that it may have been ours.
    for (const char* name : {"_dir.htm", "_search.htm", "_search3.js", "_search-3fa9c1.js"}) {
        EXPECT_TRUE(HasOwnName(name)) << name;
        EXPECT_FALSE(IsOwnFile(tree.Root(), name)) << name;
    }
    EXPECT_FALSE(HasOwnName("_search0.js"));
    EXPECT_FALSE(HasOwnName("page.htm"));
}

} // namespace
