/*
 * Checks how the directory of the page cache is chosen and made. The choice goes from the
 * program's own variable through XDG_CACHE_HOME and HOME to the home directory in the user
 * database, and missing directories are made for the owner alone.
 */
#include "pagecache/CacheDirectory.h"
#include "support/ScopedEnv.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace sarnaby::pagecache;
using sarnaby::test::ScopedEnv, sarnaby::test::TempTree;

TEST(CacheDirectoryTest, ComesFromTheEnvironmentInOrder) {
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    struct Case {
        const char* sarnaby;
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // An empty variable counts like an unset one, and a relative XDG_CACHE_HOME is passed over:
    // "relative/xdg" with HOME "/home/u" gives "/home/u/.cache/sarnaby".
    const std::vector<Case> cases = {
        {"/own/place", "/xdg", "/home/u", "/own/place"},
        {"", "/xdg", "/home/u", "/xdg/sarnaby"},
        {nullptr, "relative/xdg", "/home/u", "/home/u/.cache/sarnaby"},
        {nullptr, "", "/home/u", "/home/u/.cache/sarnaby"},
        {nullptr, nullptr, nullptr, std::string(user->pw_dir) + "/.cache/sarnaby"},
    };
    for (const Case& c : cases) {
        ScopedEnv sarnaby("SARNABY_CACHE_DIR", c.sarnaby);
        ScopedEnv xdg("XDG_CACHE_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(PageCacheDirectory(), c.expected) << "xdg " << (c.xdg ? c.xdg : "unset");
    }
}

TEST(CacheDirectoryTest, MissingDirectoriesAreMadePrivate) {
    TempTree tree;
    const std::string dir = tree.Path("a/b/c");
    EXPECT_EQ(MakeCacheDirectory(dir), "");
    EXPECT_EQ(MakeCacheDirectory(dir + "/"), "") << "an existing directory is fine";
    for (const char* made : {"a", "a/b", "a/b/c"}) {
        struct stat status {};
        ASSERT_EQ(::stat(tree.Path(made).c_str(), &status), 0) << made;
        // The mask drops the file type bits. The parents must be as private as the last directory.
        EXPECT_EQ(status.st_mode & 0777, 0700u) << made;
    }
}
