// The names and markers of the program's own files: which names are ours, how data files are
// named by their content, which files carry our marker, and which temporaries are ours.
#include "page/OwnFileNames.h"

#include "platform/FileSystem.h"
#include "support/ChildProgram.h"
#include "support/RecordingFrontEnd.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <unistd.h>

using namespace sarnaby::page;
using sarnaby::base::Failure;
using sarnaby::platform::Fs, sarnaby::platform::RestoreFileSystemCalls;
using sarnaby::test::EndedProcessId, sarnaby::test::RecordingFrontEnd, sarnaby::test::TempTree;

namespace {

TEST(OwnFileNamesTest, OnlyTheProgramsNamesHaveAKind) {
    // After "_search", a data file has either a hyphen and exactly six lower-case hex digits, or a
    // number without a leading zero. So "3fa9c" (five digits), "3fa9c1a" (seven) and "3fa9g1" (g
    // is no hex digit) fail, as do "0" and "01". The whole name must match, with nothing before or
    // after it.
    const std::pair<const char*, OwnFileKind> cases[] = {
        {"_dir.htm", OwnFileKind::IndexPage},
        {"_search.htm", OwnFileKind::SearchPage},
        {"_search-3fa9c1.js", OwnFileKind::SearchData},
        {"_search-000000.js", OwnFileKind::SearchData},
        {"_search1.js", OwnFileKind::SearchData}, // an earlier version's
        {"_search12.js", OwnFileKind::SearchData},
        {"_search-3FA9C1.js", OwnFileKind::None}, // upper case is never written
        {"_search-3fa9c.js", OwnFileKind::None},
        {"_search-3fa9c1a.js", OwnFileKind::None},
        {"_search-3fa9g1.js", OwnFileKind::None},
        {"_search0.js", OwnFileKind::None},
        {"_search01.js", OwnFileKind::None},
        {"_search.js", OwnFileKind::None},
        {"_search-.js", OwnFileKind::None},
        {"_search-3fa9c1.js.bak", OwnFileKind::None},
        {"x_search-3fa9c1.js", OwnFileKind::None},
        {"_DIR.HTM", OwnFileKind::None},
        {"_search.html", OwnFileKind::None},
        {"._dir.htm.host.1.0.tmp", OwnFileKind::None},
        {"", OwnFileKind::None},
    };
    for (const auto& [name, kind] : cases) {
        EXPECT_EQ(OwnFileKindOfName(name), kind) << name;
    }
}

TEST(OwnFileNamesTest, ADataFileIsNamedByItsWholeContent) {
    const std::string name = SearchDataFileName("one text");
    EXPECT_EQ(OwnFileKindOfName(name), OwnFileKind::SearchData) << name;
    EXPECT_EQ(SearchDataFileName("one text"), name) << "the same on every call";
    // The expected digits are the first six of the 64-bit FNV-1a offset basis, cbf29ce484222325.
    // The name keeps only those 24 bits, so another hash, or digits taken from the other end,
    // would fail here.
    EXPECT_EQ(SearchDataFileName(""), "_search-cbf29c.js") << "FNV-1a's start";
    // One letter's case, a trailing space and the second argument must each change the name. The
    // last two entries hash the same text as the first and differ from it only by that argument.
    std::vector<std::string> names = {
        name, SearchDataFileName("one texT"), SearchDataFileName("one text "),
        SearchDataFileName("one text", 1), SearchDataFileName("one text", 2)};
    for (const std::string& other : names) {
        EXPECT_EQ(OwnFileKindOfName(other), OwnFileKind::SearchData) << other;
    }
    // std::unique sees only neighbours, so equal names must be sorted together first. It returns
    // the end only when it found no pair to drop.
    std::ranges::sort(names);
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "every change, another name";
    EXPECT_EQ(NumberedSearchDataFileName(3), "_search3.js");
}

TEST(OwnFileNamesTest, AFileIsOursOnlyUnderOurNameWithOurMarker) {
    const TempTree tree;
    const std::string indexPage = "<HTML>\r\n<! Date: 1.1.2020Created by Sarnaby>\r\n";
    const std::string searchPage = std::string(SearchPageHead) + "<html>\r\n";
    const std::string data = std::string(SearchDataHead) + "sarnabySearchData(``);\r\n";
    struct Case {
        const char* Name;
        std::string Content; // a link to a file of ours when empty
        bool Ours;
    };
    // Name and marker must both fit, and fit each other: a search page's head in a data file's
    // name is refused, just as the index page's marker is under page.htm.
    const Case cases[] = {
        {"_dir.htm", indexPage, true},
        {"_search.htm", searchPage, true},
        {"_search.htm", std::string(SearchTextPageHead) + "<html>\r\n", true},
        {"_search-3fa9c1.js", data, true},
        {"_search2.js", data, true},
        {"_search.htm", "<!DOCTYPE html>\r\n<p>mine\r\n", false},
        {"_search-3fa9c1.js", "// my script\n", false},
        {"_search-3fa9c1.js", searchPage, false}, // another kind's marker
        {"_dir.htm", data, false},
        {"page.htm", indexPage, false}, // our marker under another name
        {"_search-3fa9c1.js", "", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.Name) + " holding " + test.Content);
        const std::string dir = tree.MakeDir("d");
        // The link has a fitting name and its target the fitting marker, so only an answer that
        // followed the link would be true. The expected one is false.
        if (test.Content.empty()) {
            tree.WriteFile("ours.js", data);
            ASSERT_EQ(::symlink(tree.Path("ours.js").c_str(), (dir + "/" + test.Name).c_str()), 0);
        } else {
            tree.WriteFile(std::string("d/") + test.Name, test.Content);
        }
        // The functions under test take an open directory and a bare name, so the lookup stays
        // within that directory even if its path is renamed meanwhile.
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        EXPECT_EQ(IsOwnFileAt(fd, test.Name), test.Ours);
        ::close(fd);
        // Each round uses the same directory d. A file left from an earlier case would make
        // symlink fail with EEXIST when the link case takes the same name.
        ASSERT_EQ(::unlink((dir + "/" + test.Name).c_str()), 0);
    }
}

// The search page's first lines tell whether it searches the pages' text; only ours tell.
TEST(OwnFileNamesTest, TheSearchPagesMarkerTellsWhetherItSearchesTheText) {
    const TempTree tree;
    // The answer has three values: true and false for a page of ours with or without the text
    // search, and none when there is no page of ours to tell.
    const struct {
        const char* name;
        std::optional<std::string> content; // none: no page; empty: a link to one of ours
        std::optional<bool> searchesText;
    } cases[] = {
        {"the text's marker", std::string(SearchTextPageHead) + "<html>\r\n", true},
        {"the titles' marker", std::string(SearchPageHead) + "<html>\r\n", false},
        {"the text's marker alone", std::string(SearchTextPageHead), true},
        {"the text's marker cut short", std::string(SearchTextPageHead).substr(0, 60), {}},
        {"a page of the user's", "<!DOCTYPE html>\r\n<!-- Created by me -->\r\n", {}},
        {"a link to a page of ours", "", {}},
        {"no page", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = tree.MakeDir(c.name);
        // The check for a value must come before the look into it, since the last case has none.
        // That case takes neither branch and leaves its directory empty.
        if (c.content && c.content->empty()) {
            tree.WriteFile("ours.htm", std::string(SearchTextPageHead));
            ASSERT_EQ(::symlink(tree.Path("ours.htm").c_str(), (dir + "/_search.htm").c_str()), 0);
        } else if (c.content) {
            tree.WriteFile(std::string(c.name) + "/_search.htm", *c.content);
        }
        const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // An empty optional is not equal to one holding false, so a page of the user's cannot pass
        // for one of ours that searches only titles.
        EXPECT_EQ(SearchPageSearchesTextAt(fd), c.searchesText);
        ::close(fd);
    }
}

// Every file of ours may leave a temporary; only this host's ended writers' are stale.
TEST(OwnFileNamesTest, TheStaleTemporariesOfEveryFileOfOursAreFound) {
    const TempTree tree;
    // The array starts as zeros and gethostname gets one byte less than its size, so the name ends
    // with a null even if it was cut.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    // A temporary is named by a dot, its target's name, the host, the writer's process id, a
    // counter and ".tmp", as in "._dir.htm.host.1.0.tmp". This is the middle part that the stale
    // ones share.
    const std::string ended = "." + std::string(host) + "." + std::to_string(EndedProcessId());
    const std::vector<std::string> stale = {
        "._dir.htm" + ended + ".0.tmp", "._search.htm" + ended + ".1.tmp",
        "._search-3fa9c1.js" + ended + ".2.tmp", "._search1.js" + ended + ".3.tmp"};
    // Each of these misses one condition: the target's name is not ours, the writer is this very
    // process and still runs, or the host is another, where a process id here says nothing.
    const std::vector<std::string> others = {
        "._page.htm" + ended + ".0.tmp", // not a name of ours
        "._search-3fa9c1.js." + std::string(host) + "." + std::to_string(::getpid()) + ".0.tmp",
        "._search.htm.otherhost." + std::to_string(EndedProcessId()) + ".0.tmp"};
    std::vector<std::string> names = stale;
    names.insert(names.end(), others.begin(), others.end());
    for (const std::string& name : names) {
        tree.WriteFile(name, "cut");
    }
    const int fd = ::open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Vectors compare in order too, so the stale names must come back in the order they were
    // given.
    EXPECT_EQ(StaleOwnTemporariesAt(fd, names), stale);
    ::close(fd);
}

// A file that cannot be deleted comes back as a failure, for the caller to report, and the others
// still go; a dry run deletes none and tells each as planned.
TEST(OwnFileNamesTest, AFileThatCannotBeDeletedIsAFailureAndTheOthersGo) {
    const TempTree tree;
    const std::vector<std::string> names = {"a", "b", "c"};
    for (const std::string& name : names) {
        tree.WriteFile(name, "ours");
    }
    RecordingFrontEnd reports;
    const int fd = ::open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The last argument asks for the dry run. It must leave all three files in place, since the
    // real run below deletes from the same tree.
    EXPECT_TRUE(RemoveOwnFilesAt(reports, fd, tree.Root(), names, true).empty());
    EXPECT_EQ(reports.Planned.size(), 3u);
    EXPECT_TRUE(tree.Exists("a") && tree.Exists("b") && tree.Exists("c"));

    // Only the call for "b" fails; the others go on to the real unlinkat. The comparison relies on
    // the deletion passing the bare name relative to the directory's descriptor, not a full path.
    Fs().UnlinkAt = [](int DirFd, const char* Path, int Flags) {
        if (std::string_view(Path) == "b") {
            errno = EBUSY;
            return -1;
        }
        return ::unlinkat(DirFd, Path, Flags);
    };
    const std::vector<Failure> failures = RemoveOwnFilesAt(reports, fd, tree.Root(), names, false);
    // The replaced call would stay in force for later tests, so it is restored before the first
    // ASSERT, which may leave the test early.
    RestoreFileSystemCalls();
    ::close(fd);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].Code, "58");
    // The deletion got bare names, yet the failure carries the full path, joined from the
    // directory's path passed beside the descriptor.
    EXPECT_EQ(failures[0].Path, tree.Path("b"));
    EXPECT_EQ(failures[0].SystemError, EBUSY);
    EXPECT_FALSE(tree.Exists("a"));
    EXPECT_TRUE(tree.Exists("b"));
    // "c" comes after the failing "b", so its absence shows that the loop went on.
    EXPECT_FALSE(tree.Exists("c"));
    EXPECT_TRUE(reports.Errors.empty()) << "returned, not reported";
}

} // namespace
