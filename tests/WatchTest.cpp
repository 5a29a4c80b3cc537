// End-to-end tests of the console's watch: one watcher over a temporary tree, driven step by
// step, each step waiting for the lines that its round prints.

#include "support/ChildProgram.h"
#include "support/ScopedMount.h"
#include "support/SearchTextWords.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

using sarnaby::test::ChildProgram, sarnaby::test::ScopedMount, sarnaby::test::TempTree;

namespace {

using Names = std::vector<std::string>;

class WatchTest : public ::testing::Test {
  protected:
    WatchTest() { io.MakeDir("registry"); }

    Names Environment() const {
        return {"SARNABY_REGISTRY_DIR=" + io.Path("registry"), "SARNABY_DRIVES=C=" + tree.Root(),
                "SARNABY_CACHE_DIR=" + io.Path("cache")};
    }
    std::string WritePage(const std::string& relative, const std::string& title) const {
        return tree.WriteFile(relative,
                              "<HTML>\r\n<TITLE>" + title + "</TITLE>\r\ntext\r\n</HTML>\r\n");
    }
    std::string IndexOf(const std::string& relative) const {
        return (relative.empty() ? tree.Root() : tree.Path(relative)) + "/_dir.htm";
    }
    // Waits until every line of Lines has been printed after the first Seen bytes of the
    // watcher's output; then Seen moves past all that is printed, as a round prints its lines
    // at once. A minute is the bound of a broken watch.
    bool WaitForLines(const Names& Lines, std::size_t& Seen) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string out = io.ReadFile("out");
            const bool all = std::all_of(Lines.begin(), Lines.end(), [&](const std::string& line) {
                return out.find(line + "\n", Seen) != std::string::npos;
            });
            if (all) {
                Seen = out.rfind('\n') + 1;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Waits until a round has printed its lines after the first Seen bytes of the output.
    bool WaitForRound(std::size_t& Seen) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string out = io.ReadFile("out");
            if (out.find("updated: ", Seen) != std::string::npos) {
                Seen = out.rfind('\n') + 1;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Waits until the pages show a change: on a busy machine a burst of changes may take more
    // than one round, each showing what had come when it began.
    bool WaitUntilShown(const std::function<bool()>& Shown, std::size_t& Seen) const {
        while (!Shown()) {
            if (!WaitForRound(Seen)) {
                return false;
            }
        }
        return true;
    }
    // The program's own files of the tree, path and bytes.
    std::map<std::string, std::string> OwnFiles() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.Root())) {
            const std::string name = entry.path().filename();
            if (name == "_dir.htm" || name.starts_with("_search")) {
                files[entry.path()] =
                    tree.ReadFile(entry.path().lexically_relative(tree.Root()).string());
            }
        }
        return files;
    }
    // A full run without the page cache over the tree changes nothing of what the watch wrote.
    void ExpectWhatAFullRunWrites(const std::string& Step) const {
        const std::map<std::string, std::string> before = OwnFiles();
        const ChildProgram full(
            {SARNABY_EXE, "--console", "--no-cache", "--search-page", tree.Root()}, Environment(),
            io.Path("full-out"), io.Path("full-err"));
        EXPECT_EQ(full.Wait(), 0) << Step << ": " << io.ReadFile("full-err");
        EXPECT_NE(io.ReadFile("full-out").find("new: 0 changed: 0 deleted: 0"), std::string::npos)
            << Step << ": " << io.ReadFile("full-out");
        EXPECT_EQ(OwnFiles(), before) << Step;
    }

    TempTree tree;
    TempTree io;
};

TEST_F(WatchTest, EachChangeIsRedoneAsAFullRunWouldAndOwnWritesStartNoRound) {
    WritePage("a.htm", "Alpha");
    WritePage("sub/b.htm", "Beta");
    WritePage("other/c.htm", "Gamma");
    const ChildProgram watcher({SARNABY_EXE, "--console", "--watch", "--search-page", tree.Root()},
                               Environment(), io.Path("out"), io.Path("err"));
    std::size_t seen = 0;
    ASSERT_TRUE(WaitForLines({"watching: 3 directories"}, seen)) << io.ReadFile("err");

    const struct {
        const char* name;
        std::function<void()> change;
        Names lines;
        std::function<bool()> shown; // what the pages show afterwards
    } steps[] = {
        {"page created",
         [&] { WritePage("a2.htm", "Second"); },
         {"updated: " + IndexOf("")},
         [&] { return tree.ReadFile("_dir.htm").find("Second") != std::string::npos; }},
        {"title changed",
         [&] { WritePage("sub/b.htm", "Beta two"); },
         {"updated: " + IndexOf("sub")},
         [&] { return tree.ReadFile("sub/_dir.htm").find("Beta two") != std::string::npos; }},
        {"page deleted",
         [&] { std::filesystem::remove(tree.Path("a2.htm")); },
         {"updated: " + IndexOf("")},
         [&] { return tree.ReadFile("_dir.htm").find("Second") == std::string::npos; }},
        {"renamed in its directory",
         [&] { std::filesystem::rename(tree.Path("sub/b.htm"), tree.Path("sub/b2.htm")); },
         {"updated: " + IndexOf("sub")},
         [&] { return tree.ReadFile("sub/_dir.htm").find("b2.htm") != std::string::npos; }},
        {"renamed across directories",
         [&] { std::filesystem::rename(tree.Path("sub/b2.htm"), tree.Path("other/b2.htm")); },
         {"updated: " + IndexOf("other"), "updated: " + IndexOf("sub")},
         [&] { return tree.ReadFile("other/_dir.htm").find("b2.htm") != std::string::npos; }},
        {"directory created with a page",
         [&] {
             tree.MakeDir("new");
             WritePage("new/deep/n.htm", "Newest");
         },
         {"updated: " + IndexOf("new/deep")},
         [&] { return tree.ReadFile("new/deep/_dir.htm").find("Newest") != std::string::npos; }},
        {"directory renamed inside the tree",
         [&] { std::filesystem::rename(tree.Path("new"), tree.Path("other/moved")); },
         {"updated: " + IndexOf("other/moved/deep")},
         [&] { return !tree.Exists("new") && tree.Exists("other/moved/deep/_dir.htm"); }},
        {"page in the renamed directory",
         [&] { WritePage("other/moved/deep/m.htm", "Moved in"); },
         {"updated: " + IndexOf("other/moved/deep")},
         [&] {
             return tree.ReadFile("other/moved/deep/_dir.htm").find("Moved in") !=
                    std::string::npos;
         }},
        {"directory removed",
         [&] { std::filesystem::remove_all(tree.Path("other/moved")); },
         {"updated: " + IndexOf("other")},
         [&] { return tree.ReadFile("other/_dir.htm").find("moved") == std::string::npos; }},
        {"twelve directories at once: ten lines, then the rest counted",
         [&] {
             for (int i = 0; i < 12; ++i) {
                 WritePage("many" + std::to_string(i) + "/p.htm", "Many");
             }
         },
         {"updated: 3 more"},
         [&] { return tree.Exists("many11/_dir.htm"); }},
        {"a burst of 1000 pages",
         [&] {
             for (int i = 0; i < 1000; ++i) {
                 WritePage("burst/p" + std::to_string(i) + ".htm", "Burst " + std::to_string(i));
             }
         },
         {"updated: " + IndexOf("burst")},
         [&] { return tree.ReadFile("burst/_dir.htm").find("Burst 999<") != std::string::npos; }},
    };
    for (const auto& step : steps) {
        step.change();
        ASSERT_TRUE(WaitForLines(step.lines, seen)) << step.name << ":\n"
                                                    << io.ReadFile("out") << io.ReadFile("err");
        EXPECT_TRUE(WaitUntilShown(step.shown, seen)) << step.name;
        ExpectWhatAFullRunWrites(step.name);
    }
    // The last step's own writes, and those of the full runs, started no round: the next
    // change is the next thing printed.
    WritePage("last.htm", "Last");
    ASSERT_TRUE(WaitForLines({"updated: " + IndexOf("")}, seen)) << io.ReadFile("out");
    EXPECT_EQ(io.ReadFile("out").find("updated: none"), std::string::npos) << io.ReadFile("out");

    watcher.Signal(SIGTERM);
    EXPECT_EQ(watcher.Wait(), 0) << io.ReadFile("err");
    EXPECT_EQ(io.ReadFile("err"), "");
}

// A round reads the changed page's text again, as it reads its title: the word it gained is
// in the search data afterwards, the word it lost gone.
TEST_F(WatchTest, ARoundKeepsTheSearchTextCurrent) {
    const auto writeBody = [this](const std::string& Body) {
        tree.WriteFile("a/fish.htm", "<html><head><title>Fish</title></head><body><p>" + Body +
                                         "</p></body></html>");
    };
    writeBody("zebrafish swim");
    const ChildProgram watcher({SARNABY_EXE, "--console", "--watch", "--search-text", tree.Root()},
                               Environment(), io.Path("out"), io.Path("err"));
    std::size_t seen = 0;
    ASSERT_TRUE(WaitForLines({"watching: 2 directories"}, seen)) << io.ReadFile("err");
    ASSERT_TRUE(SearchTextWords(tree).contains("zebrafish"));

    writeBody("seahorses swim"); // of the same size: the index page stays as it is
    ASSERT_TRUE(WaitForRound(seen)) << io.ReadFile("out");
    const auto words = SearchTextWords(tree);
    EXPECT_TRUE(words.contains("seahorses"));
    EXPECT_FALSE(words.contains("zebrafish"));
    EXPECT_TRUE(words.contains("swim"));

    watcher.Signal(SIGTERM);
    EXPECT_EQ(watcher.Wait(), 0) << io.ReadFile("err");
}

TEST_F(WatchTest, OnceWatchingEachStopSignalEndsTheWatchWithStatus0) {
    WritePage("a.htm", "Alpha");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const ChildProgram watcher({SARNABY_EXE, "--console", "--watch", tree.Root()},
                                   Environment(), io.Path("out"), io.Path("err"));
        std::size_t seen = 0;
        ASSERT_TRUE(WaitForLines({"watching: 1 directory"}, seen)) << io.ReadFile("err");
        watcher.Signal(signal);
        EXPECT_EQ(watcher.Wait(), 0) << signal;
        EXPECT_EQ(io.ReadFile("err"), "") << signal;
    }
}

TEST_F(WatchTest, WhenEveryTopDirectoryIsGoneTheWatchEndsWithStatus1) {
    WritePage("one/a.htm", "One");
    WritePage("two/b.htm", "Two");
    const ChildProgram watcher(
        {SARNABY_EXE, "--console", "--watch", tree.Path("one"), tree.Path("two")}, Environment(),
        io.Path("out"), io.Path("err"));
    std::size_t seen = 0;
    ASSERT_TRUE(WaitForLines({"watching: 2 directories"}, seen)) << io.ReadFile("err");
    std::filesystem::remove_all(tree.Path("one"));
    WritePage("two/c.htm", "Three");
    ASSERT_TRUE(WaitForLines({"updated: " + IndexOf("two")}, seen)) << io.ReadFile("out");
    std::filesystem::remove_all(tree.Path("two"));
    EXPECT_EQ(watcher.Wait(), 1);
    const std::string err = io.ReadFile("err");
    EXPECT_NE(err.find("watched directory gone: " + tree.Path("one")), std::string::npos) << err;
    EXPECT_NE(err.find("watched directory gone: " + tree.Path("two")), std::string::npos) << err;
}

// The user's changes that leave the names as they are still change rows: a page's time alone
// (touch, rsync -t), a user's page under one of the program's names. The program's own chmod of
// its own page starts no round.
TEST_F(WatchTest, TimesAndUsersFilesUnderOurNamesAreSeenAndOurOwnChmodIsNot) {
    WritePage("a.htm", "Alpha");
    WritePage("sub/b.htm", "Beta");
    WritePage("sub/_search.htm", "Users search"); // a page of the user's below the top
    const ChildProgram watcher({SARNABY_EXE, "--console", "--watch", "--search-page", tree.Root()},
                               Environment(), io.Path("out"), io.Path("err"));
    std::size_t seen = 0;
    ASSERT_TRUE(WaitForLines({"watching: 2 directories"}, seen)) << io.ReadFile("err");
    ASSERT_NE(tree.ReadFile("sub/_dir.htm").find("Users search"), std::string::npos);

    const struct {
        const char* name;
        std::function<void()> change;
        Names lines;
        std::function<bool()> shown;
    } steps[] = {
        {"the modification time of a page alone",
         [&] {
             std::filesystem::last_write_time(tree.Path("sub/b.htm"),
                                              std::filesystem::file_time_type::clock::now() -
                                                  std::chrono::hours(24 * 400));
         },
         {"updated: " + IndexOf("sub")},
         [] { return true; }},
        {"a user's page named as the search page, edited",
         [&] { WritePage("sub/_search.htm", "Users search two"); },
         {"updated: " + IndexOf("sub")},
         [&] {
             return tree.ReadFile("sub/_dir.htm").find("Users search two") != std::string::npos;
         }},
        {"a user's page named as the search page, deleted",
         [&] { std::filesystem::remove(tree.Path("sub/_search.htm")); },
         {"updated: " + IndexOf("sub")},
         [&] { return tree.ReadFile("sub/_dir.htm").find("Users search") == std::string::npos; }},
    };
    for (const auto& step : steps) {
        step.change();
        ASSERT_TRUE(WaitForLines(step.lines, seen)) << step.name << ":\n"
                                                    << io.ReadFile("out") << io.ReadFile("err");
        EXPECT_TRUE(step.shown()) << step.name;
    }
    // The index page of ours made read-only and back, and a page's permissions: the first
    // starts no round, the second does, and is the next thing printed.
    ASSERT_EQ(::chmod(IndexOf("sub").c_str(), 0444), 0);
    ASSERT_EQ(::chmod(IndexOf("sub").c_str(), 0644), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(400)); // a round's quiet time
    ASSERT_EQ(::chmod(tree.Path("a.htm").c_str(), 0600), 0);
    ASSERT_TRUE(WaitForLines({"updated: none"}, seen)) << io.ReadFile("out");
    EXPECT_EQ(io.ReadFile("out").find("updated: none"), io.ReadFile("out").rfind("updated: none"))
        << io.ReadFile("out");
    ExpectWhatAFullRunWrites("after the steps");
    watcher.Signal(SIGTERM);
    EXPECT_EQ(watcher.Wait(), 0) << io.ReadFile("err");
}

// Editors save by writing a new file and renaming it over the old one.
TEST_F(WatchTest, AStyleSheetSavedWhileWatchingReachesEveryPage) {
    WritePage("a.htm", "Alpha");
    WritePage("sub/b.htm", "Beta");
    const std::string css = io.WriteFile("css/style.css", "body { color: olive; }\n");
    const ChildProgram watcher(
        {SARNABY_EXE, "--console", "--watch", "--style=modern", "--stylesheet=" + css, tree.Root()},
        Environment(), io.Path("out"), io.Path("err"));
    std::size_t seen = 0;
    ASSERT_TRUE(WaitForLines({"watching: 2 directories"}, seen)) << io.ReadFile("err");
    ASSERT_NE(tree.ReadFile("sub/_dir.htm").find("olive"), std::string::npos);
    io.WriteFile("css/.style.css.swp", "body { color: teal; }\n");
    std::filesystem::rename(io.Path("css/.style.css.swp"), css);
    ASSERT_TRUE(WaitForLines({"updated: " + IndexOf(""), "updated: " + IndexOf("sub")}, seen))
        << io.ReadFile("out") << io.ReadFile("err");
    EXPECT_NE(tree.ReadFile("sub/_dir.htm").find("teal"), std::string::npos);
    watcher.Signal(SIGTERM);
    EXPECT_EQ(watcher.Wait(), 0) << io.ReadFile("err");
}

// A watch that cannot do its job ends with status 1, and never pretends to watch: a first run
// that ends on a report every round would repeat, and an output that cannot be written.
TEST_F(WatchTest, AWatchThatCannotWorkEndsWithStatus1) {
    WritePage("good/a.htm", "Alpha");
    tree.WriteFile("kept/_dir.htm", "the user's own page\n"); // the top's page cannot be ours
    const struct {
        const char* name;
        Names args;
        std::string out;
        Names errors;
    } cases[] = {
        {"a style sheet that cannot be read",
         {"--style=modern", "--stylesheet=" + io.Path("missing.css"), tree.Path("good")},
         io.Path("out"),
         {"Error 67", tree.Path("good") + ": not watched, its first run failed"}},
        {"a top whose index page cannot be written",
         {tree.Path("kept")},
         io.Path("out"),
         {"Error 21", tree.Path("kept") + ": not watched, its first run failed"}},
        {"standard output full",
         {tree.Path("good")},
         "/dev/full",
         {"sarnaby: cannot write to standard output: No space left on device"}},
    };
    for (const auto& c : cases) {
        Names args = {SARNABY_EXE, "--console", "--watch"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ChildProgram watcher(args, Environment(), c.out, io.Path("err"));
        EXPECT_EQ(watcher.Wait(), 1) << c.name;
        const std::string err = io.ReadFile("err");
        for (const std::string& error : c.errors) {
            EXPECT_NE(err.find(error), std::string::npos) << c.name << ": " << err;
        }
        if (c.out != "/dev/full") {
            EXPECT_EQ(io.ReadFile("out").find("watching:"), std::string::npos) << c.name;
        }
    }
}

TEST_F(WatchTest, WithSeveralTopsOnlyTheOneWhoseFirstRunFailedIsDropped) {
    WritePage("good/a.htm", "Alpha");
    tree.WriteFile("kept/_dir.htm", "the user's own page\n");
    const ChildProgram watcher(
        {SARNABY_EXE, "--console", "--watch", tree.Path("kept"), tree.Path("good")}, Environment(),
        io.Path("out"), io.Path("err"));
    std::size_t seen = 0;
    ASSERT_TRUE(WaitForLines({"watching: 1 directory"}, seen)) << io.ReadFile("err");
    EXPECT_NE(io.ReadFile("err").find(tree.Path("kept") + ": not watched, its first run failed"),
              std::string::npos)
        << io.ReadFile("err");
    WritePage("good/b.htm", "Beta");
    ASSERT_TRUE(WaitForLines({"updated: " + IndexOf("good")}, seen)) << io.ReadFile("out");
    watcher.Signal(SIGTERM);
    EXPECT_EQ(watcher.Wait(), 0);
}

// After "mv par par.old; ln -s elsewhere par", a change in par.old/top writes nothing into
// elsewhere/top: the watch ends, as no tree is left.
TEST_F(WatchTest, ATopWhoseAncestorIsSwappedForALinkIsNoLongerWatched) {
    WritePage("par/top/a.htm", "Alpha");
    tree.MakeDir("elsewhere/top");
    const ChildProgram watcher({SARNABY_EXE, "--console", "--watch", tree.Path("par/top")},
                               Environment(), io.Path("out"), io.Path("err"));
    std::size_t seen = 0;
    ASSERT_TRUE(WaitForLines({"watching: 1 directory"}, seen)) << io.ReadFile("err");
    std::filesystem::rename(tree.Path("par"), tree.Path("par.old"));
    std::filesystem::create_directory_symlink(tree.Path("elsewhere"), tree.Path("par"));
    WritePage("par.old/top/b.htm", "Beta");
    EXPECT_EQ(watcher.Wait(), 1) << io.ReadFile("out");
    EXPECT_NE(io.ReadFile("err").find("sarnaby: " + tree.Path("par/top") +
                                      ": watched directory moved; no longer watched"),
              std::string::npos)
        << io.ReadFile("err");
    EXPECT_FALSE(tree.Exists("elsewhere/top/_dir.htm"));
    EXPECT_FALSE(tree.Exists("elsewhere/top/_search.htm"));
}

// Mounting raises no inotify event: the watch learns of the mount from the mount table, and
// its round must leave the other file system alone.
TEST_F(WatchTest, ATmpfsMountedUnderAWatchedTreeGetsNoIndexPage) {
    WritePage("a.htm", "Alpha");
    tree.MakeDir("usb");
    const ChildProgram watcher({SARNABY_EXE, "--console", "--watch", tree.Root()}, Environment(),
                               io.Path("out"), io.Path("err"));
    std::size_t seen = 0;
    ASSERT_TRUE(WaitForLines({"watching: 2 directories"}, seen)) << io.ReadFile("err");
    ScopedMount usb(tree.Path("usb"));
    if (!usb.Mounted()) {
        watcher.Signal(SIGTERM);
        watcher.Wait();
        GTEST_SKIP() << usb.Failure();
    }
    WritePage("usb/stick.htm", "On the stick");
    ASSERT_TRUE(WaitForRound(seen)) << io.ReadFile("out") << io.ReadFile("err");
    EXPECT_FALSE(tree.Exists("usb/_dir.htm")) << io.ReadFile("out");
    EXPECT_EQ(tree.ReadFile("_dir.htm").find("On the stick"), std::string::npos);
    watcher.Signal(SIGTERM);
    EXPECT_EQ(watcher.Wait(), 0) << io.ReadFile("err");
}

} // namespace
