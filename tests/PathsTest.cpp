/*
 * Pins what the path helpers return for plain strings, above all at the edges: the root, trailing
 * slashes, empty strings and names without a slash.
 */
#include "base/Paths.h"

#include <gtest/gtest.h>

using namespace sarnaby::base;

// A path that ends in a slash comes back whole, as does one without any slash.
TEST(LastPathPartTest, Cases) {
    const struct {
        const char* path;
        const char* part;
    } cases[] = {
        {"/home/web/Docs", "Docs"}, {"/", "/"}, {"/home/web/", "/home/web/"},
        {"plain", "plain"},         {"", ""},   {"/top", "top"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LastPathPart(c.path), c.part) << c.path;
    }
}

TEST(JoinPathTest, NoDoubledSlashAfterTheRoot) {
    EXPECT_EQ(JoinPath("/", "a.htm"), "/a.htm");
    EXPECT_EQ(JoinPath("/web", "a.htm"), "/web/a.htm");
}

TEST(ParentPathTest, Cases) {
    EXPECT_EQ(ParentPath("/home/web/a.htm"), "/home/web");
    EXPECT_EQ(ParentPath("/a.htm"), "/");
    // A bare name lies in the current directory, so its parent is a dot, not an empty string.
    EXPECT_EQ(ParentPath("a.htm"), ".");
}

TEST(WithoutTrailingSlashTest, RootStaysRoot) {
    EXPECT_EQ(WithoutTrailingSlash("/web//"), "/web");
    EXPECT_EQ(WithoutTrailingSlash("//"), "/");
    EXPECT_EQ(WithoutTrailingSlash("/web"), "/web");
}

// A directory is inside itself, and a match must end at a slash: /website/a begins with /web but
// is not in it. An empty directory holds nothing.
TEST(IsInsideDirectoryTest, Cases) {
    const struct {
        const char* path;
        const char* dir;
        bool inside;
    } cases[] = {
        {"/web", "/web", true},     {"/web/a/_dir.htm", "/web", true},
        {"/web/a/b", "/web", true}, {"/website/a", "/web", false},
        {"/web2", "/web", false},   {"/we", "/web", false},
        {"/web", "/web/a", false},  {"/anything", "/", true},
        {"/", "/", true},           {"relative", "/", false},
        {"/web/a", "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsInsideDirectory(c.path, c.dir), c.inside) << c.path << " in " << c.dir;
    }
}

// The result has no leading slash, even below the root, and is empty for the directory itself.
TEST(PathInsideTest, Cases) {
    const struct {
        const char* path;
        const char* dir;
        const char* inside;
    } cases[] = {
        {"/web/a/b", "/web", "a/b"}, {"/web/a", "/web", "a"}, {"/web", "/web", ""},
        {"/web/a", "/", "web/a"},    {"/", "/", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathInside(c.path, c.dir), c.inside) << c.path << " in " << c.dir;
    }
}
