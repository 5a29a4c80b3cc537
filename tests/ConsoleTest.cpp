// End-to-end tests: the built program in console mode, on temporary trees.
#include "page/OwnFileNames.h"
#include "searchpage/SearchPage.h"
#include "support/ChildProgram.h"
#include "support/DirectoryChain.h"
#include "support/IndexPage.h"
#include "support/ScopedMount.h"
#include "support/SettingsFile.h"
#include "support/TempTree.h"
#include "support/TreeSnapshot.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using sarnaby::page::OwnFileKind, sarnaby::page::OwnFileKindOfName, sarnaby::page::SearchDataHead;
using sarnaby::searchpage::SearchPageDataFiles;
using sarnaby::test::ChainPath, sarnaby::test::ChildProgram, sarnaby::test::EndedProcessId,
    sarnaby::test::Finished, sarnaby::test::ForEachLevelOfChain, sarnaby::test::IndexRows,
    sarnaby::test::ReadIndexRows, sarnaby::test::ScopedMount, sarnaby::test::TempTree,
    sarnaby::test::TreeSnapshot, sarnaby::test::WriteSettingsFile;

namespace {

using Names = std::vector<std::string>;

// WriteGeneration writes this many pages and ExpectWholeSearchSet wants all of them back, spread
// over at least two data files; a much smaller number could fit into one.
constexpr int SearchPages = 3000; // of the trees with a search page of several data files

// The caller's entries stay in front of the test's own. A test that names its own
// SARNABY_CACHE_DIR therefore gives the child two such entries, and counts on the program using
// the first.
Names WithTestEnvironment(Names env, const TempTree& io, const std::string& drives) {
    env.push_back("SARNABY_REGISTRY_DIR=" + io.Path("registry"));
    env.push_back("SARNABY_DRIVES=" + drives);
    env.push_back("SARNABY_CACHE_DIR=" + io.Path("cache"));
    return env;
}

// One run of the program with its output in files, a registry store of its own and a drive
// table that holds the test's tree alone.
class Program {
  public:
    // Standard error goes to the file "err" of io, or to ErrPath when one is given; standard
    // output to "out" of io, or to OutPath. Env comes before the test's own registry store,
    // drive table and page cache.
    Program(const TempTree& io, const std::string& drives, Names args,
            const std::string& ErrPath = "", const std::string& OutPath = "", Names env = {})
        : io_(io),
          child_(WithProgram(std::move(args)), WithTestEnvironment(std::move(env), io, drives),
                 OutPath.empty() ? io.Path("out") : OutPath,
                 ErrPath.empty() ? io.Path("err") : ErrPath) {}
    void Interrupt() const { child_.Interrupt(); }
    void Signal(int Number) const { child_.Signal(Number); }
    // Blocks until the child ends, then reads io's own "out" and "err". A stream that the
    // constructor sent to another path, such as /dev/full or a terminal, is therefore not in the
    // result.
    Finished Wait() const {
        Finished finished;
        finished.Status = child_.Wait();
        finished.Out = io_.ReadFile("out");
        finished.Err = io_.ReadFile("err");
        return finished;
    }

  private:
    static Names WithProgram(Names args) {
        args.insert(args.begin(), SARNABY_EXE);
        return args;
    }

    // Held by reference, so the tree must outlive this object; a test that makes a second tree for
    // output declares it before the Program.
    const TempTree& io_;
    ChildProgram child_;
};

// Fixture of the end-to-end tests. Every run is a child process that sees the indexed tree as
// drive C and takes its settings and page cache from io. Both trees last for the whole test, so a
// later run finds the index pages, cache and settings that earlier ones left; tests of repeated
// runs build on this, and others remove the index pages between rounds.
class ConsoleTest : public ::testing::Test {
  protected:
    // The directory has to exist from the start: one test checks at its end that it is still
    // empty.
    ConsoleTest() { io.MakeDir("registry"); }

    // Starts the program and waits for it. A test that must signal the program, or run two at
    // once, makes a Program itself instead.
    Finished Run(const Names& args) { return Program(io, "C=" + tree.Root(), args).Wait(); }
    Finished RunConsole(Names params) {
        params.insert(params.begin(), "--console");
        return Run(params);
    }
    // Runs the console over Top, without the page cache, as the unprivileged "nobody" (root may
    // open every file); its exit status, with its output in io's "out" and "err". Every directory
    // of Dirs (relative to the tree, "" its root) is made open to all first.
    // Options come before Top.
    int RunConsoleAsNobody(const std::string& Top, const Names& Dirs, const Names& Options = {}) {
        for (const std::string& dir : Dirs) {
            // The other user needs write access to put index pages here. A directory not named in
            // Dirs keeps its mode, which is how a test leaves one locked.
            EXPECT_EQ(::chmod(tree.Path(dir).c_str(), 0777), 0) << dir;
        }
        // Changing the user id alone would not be enough: --clear-groups also drops the caller's
        // extra groups, whose rights could still open a file that the test means to be closed.
        Names args{"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                   SARNABY_EXE,        "--console",     "--no-cache"};
        args.insert(args.end(), Options.begin(), Options.end());
        args.push_back(Top);
        const ChildProgram child(args, WithTestEnvironment({}, io, "C=" + tree.Root()),
                                 io.Path("out"), io.Path("err"));
        return child.Wait();
    }
    // Far more directories than the walk passes before the first index page appears.
    void WriteManyDirectories(const std::string& top) {
        // 20 groups with 25 leaves each, and a page in every one of them, make 20 * 26 = 520
        // directories that get an index page, besides the top.
        for (int group = 0; group < 20; ++group) {
            const std::string dir = top + "/g" + std::to_string(group);
            WritePage(dir + "/p.htm");
            for (int leaf = 0; leaf < 25; ++leaf) {
                WritePage(dir + "/l" + std::to_string(leaf) + "/p.htm");
            }
        }
    }
    // The title is the relative path, so pages sorted by title come in the order of their paths,
    // and tests can foretell the rows. Returns the full path of the file.
    std::string WritePage(const std::string& relative, const std::string& body = "text") {
        return tree.WriteFile(relative, "<HTML>\r\n<TITLE>" + relative + "</TITLE>\r\n" + body +
                                            "\r\n</HTML>\r\n");
    }
    void WriteSettings(const std::string& values) { WriteSettingsFile(io, "registry", values); }
    // The message has a line of its own between the name and the counts; without one there is no
    // empty line either.
    static std::string ResultLines(const std::string& dir, const std::string& counts,
                                   const std::string& message = "") {
        return "Sarnaby " + dir + "\n" + (message.empty() ? "" : message + "\n") + counts + "\n";
    }
    // The empty name stands for the tree's root.
    std::string IndexOf(const std::string& relative) const {
        return (relative.empty() ? tree.Root() : tree.Path(relative)) + "/_dir.htm";
    }

    TempTree tree; // what the program indexes
    TempTree io;   // its output files and its registry store
};

TEST_F(ConsoleTest, HelpVersionAndUsageErrors) {
    // Many rows name "/" as the directory, so each of them has to be refused before the walk
    // starts: a row that the program accepted would index the root of the machine that runs the
    // test. The texts are looked for as parts of the output.
    const struct {
        Names args;
        int status;
        const char* out;
        const char* err;
    } cases[] = {
        {{"--version"}, 0, "Sarnaby 2.0.1\n", ""},
        {{"--help"}, 0, "Usage: sarnaby --console", ""},
        {{"--console"}, 2, "", "sarnaby: no directory to index\n"},
        {{"--console", "--remove"}, 2, "", "sarnaby: no directory to remove index pages from\n"},
        {{"--console", "--bogus", "/"}, 2, "", "unrecognized option '--bogus'"},
        {{"--console", "-h"}, 2, "", "invalid option -- 'h'"},
        // Without --console: the window's options are checked before any window is made.
        {{"-x", "/"}, 2, "", "invalid option -- 'x'"},
        {{"/", "--bogus"}, 2, "", "sarnaby: unrecognized option '--bogus'\n"},
        {{"--console", "--jobs", "0", "/"}, 2, "", "--jobs needs a number"},
        {{"--console", "/", "--jobs"}, 2, "", "option '--jobs' requires an argument"},
        {{"--console", "--style", "fancy", "/"}, 2, "", "invalid argument 'fancy' for '--style'"},
        {{"--console", "/", "--style"}, 2, "", "option '--style' requires an argument"},
        {{"--console", "/", "--stylesheet"}, 2, "", "option '--stylesheet' requires an argument"},
        {{"--console", "--watch", "ALL"}, 2, "", "--watch takes directories, not ALL"},
        {{"--console", "--watch", "--dry-run", "/"}, 2, "", "--watch cannot be used with"},
        {{"--console", "--watch", "--remove", "/"}, 2, "", "--watch cannot be used with"},
        {{"--console", "--watch", "--interval", "0", "/"}, 2, "", "--interval needs a number"},
        {{"--console", "--interval", "5", "/"}, 2, "", "--interval goes with --watch"},
        {{"--console", "--list"}, 2, "", "sarnaby: no directory to list\n"},
        {{"--console", "--list", "--watch", "/"}, 2, "", "--list cannot be used with --watch\n"},
        {{"--console", "--dry-run", "--list", "/"}, 2, "", "--list cannot be used with --dry-run"},
        {{"--console", "--list", "--remove", "/"}, 2, "", "--list cannot be used with --remove"},
        {{"--console", "--list", "--style=modern", "/"}, 2, "", "be used with --style\n"},
        {{"--console", "--list", "--stylesheet=a.css", "/"}, 2, "", "used with --stylesheet"},
        {{"--console", "--list", "--sort=name", "/"}, 2, "", "--list cannot be used with --sort"},
        {{"--console", "--list", "--columns=none", "/"}, 2, "", "cannot be used with --columns"},
        {{"--console", "--list", "--relative", "/"}, 2, "", "cannot be used with --relative"},
        {{"--console", "--list", "--absolute", "/"}, 2, "", "cannot be used with --absolute"},
        {{"--console", "--list", "--search-page", "/"}, 2, "", "used with --search-page\n"},
        {{"--console", "--list", "--no-search-page", "/"}, 2, "", "used with --no-search-page"},
        {{"--console", "--search-text", "--no-search-page", "/"},
         2,
         "",
         "sarnaby: --search-text cannot be used with --no-search-page\n"},
        {{"--console", "--search", "/"},
         2,
         "",
         "sarnaby: option '--search' is ambiguous; possibilities: '--search-page' "
         "'--search-text'\n"},
    };
    for (const auto& c : cases) {
        const Finished run = Run(c.args);
        EXPECT_EQ(run.Status, c.status) << c.args[0];
        EXPECT_NE(run.Out.find(c.out), std::string::npos) << run.Out;
        EXPECT_NE(run.Err.find(c.err), std::string::npos) << run.Err;
        // An empty string is found in any text, so the search above proves nothing for these rows;
        // a refused command line must leave standard output empty.
        if (std::string_view(c.out).empty()) {
            EXPECT_EQ(run.Out, "");
        }
    }
    EXPECT_FALSE(tree.Exists("_dir.htm"));
}

// True when Text holds Word with no letter, digit or '-' right before or after it.
bool HasWord(const std::string& Text, const std::string& Word) {
    // A hyphen counts as part of a word, so "-n" is not found inside "--no-cache", where a hyphen
    // stands before it. The cast is needed because isalnum is undefined for negative values, which
    // a char above 0x7F may have.
    const auto partOfWord = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
    };
    // After a hit that is only part of a longer word the search goes on one character further, so
    // a later whole word is still found.
    for (std::size_t at = Text.find(Word); at != std::string::npos; at = Text.find(Word, at + 1)) {
        const std::size_t end = at + Word.size();
        if ((at == 0 || !partOfWord(Text[at - 1])) &&
            (end == Text.size() || !partOfWord(Text[end]))) {
            return true;
        }
    }
    return false;
}

TEST_F(ConsoleTest, EveryOptionIsInTheHelpTheManualPageAndTheCompletion) {
    const Finished help = Run({"--help"});
    ASSERT_EQ(help.Status, 0);
    // A file that cannot be opened gives an empty string, and then every option below is reported
    // as missing from it.
    const auto sourceFile = [](const std::string& relative) {
        std::ifstream in(std::string(SARNABY_SOURCE_DIR) + "/" + relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string manual = sourceFile("doc/sarnaby.1.scd.in");
    const std::string completion = sourceFile("assets/sarnaby.bash-completion");
    // The list is kept by hand: a new option is checked in the three places only once it is added
    // here.
    const char* const options[] = {"--console",
                                   "--sort",
                                   "--columns",
                                   "--mask",
                                   "-P",
                                   "--exclude",
                                   "-I",
                                   "--dry-run",
                                   "-n",
                                   "--output",
                                   "-o",
                                   "--relative",
                                   "--absolute",
                                   "--jobs",
                                   "-j",
                                   "--no-cache",
                                   "--clear-page-cache",
                                   "--remove",
                                   "--watch",
                                   "--interval",
                                   "--help",
                                   "--version",
                                   "--list",
                                   "--search-page",
                                   "--no-search-page",
                                   "--search-text",
                                   "--no-search-text"};
    for (const char* option : options) {
        // The help shows a short option followed by a comma and its long form, so "-P" is looked
        // for as " -P,", while "--mask" is looked for without one. The second character tells the
        // two kinds apart.
        const std::string word = std::string(option) + (option[1] == '-' ? "" : ",");
        EXPECT_NE(help.Out.find(" " + word), std::string::npos) << option;
        // The manual's source sets option names between asterisks, which also keeps
        // "--search-page" from being found within a longer name.
        EXPECT_NE(manual.find("*" + std::string(option) + "*"), std::string::npos) << option;
        EXPECT_TRUE(HasWord(completion, option)) << option;
    }
}

// A usage error says why in one line, then where the help is, as GNU programs do, and never
// prints the help itself.
TEST_F(ConsoleTest, AUsageErrorSaysWhyInOneLineAndPointsToTheHelp) {
    // Unlike the table of usage errors above, this one gives the whole reason, and the complete
    // standard error is compared, so no second message may slip in. "--st" fails because it is the
    // start of both --style and --stylesheet.
    const struct {
        const char* what;
        Names args;
        const char* reason;
    } cases[] = {
        {"unknown option", {"--console", "--foo", "/"}, "unrecognized option '--foo'"},
        {"unknown short option", {"--console", "-q", "/"}, "invalid option -- 'q'"},
        {"bad argument",
         {"--console", "--sort=titel", "/"},
         "invalid argument 'titel' for '--sort'"},
        {"bad argument, case matters",
         {"--console", "--style", "Modern", "/"},
         "invalid argument 'Modern' for '--style'"},
        {"missing argument", {"--console", "/", "--sort"}, "option '--sort' requires an argument"},
        {"no value taken",
         {"--console", "--no-cache=1", "/"},
         "option '--no-cache' doesn't allow an argument"},
        {"missing directory", {"--console"}, "no directory to index"},
        {"ambiguous option",
         {"--console", "--st=x", "/"},
         "option '--st' is ambiguous; possibilities: '--style' '--stylesheet'"},
        {"conflicting options",
         {"--console", "--watch", "--dry-run", "/"},
         "--watch cannot be used with --dry-run or --remove"},
    };
    for (const auto& c : cases) {
        const Finished run = Run(c.args);
        EXPECT_EQ(run.Status, 2) << c.what;
        EXPECT_EQ(run.Out, "") << c.what;
        EXPECT_EQ(run.Err, std::string("sarnaby: ") + c.reason +
                               "\nTry 'sarnaby --help' for more information.\n")
            << c.what;
    }
}

TEST_F(ConsoleTest, OptionsFollowTheGnuConventions) {
    WritePage("web/a.htm");
    const std::string web = tree.Path("web");
    // The same kind of request in each form that is accepted: a value joined or apart, the short
    // option, an abbreviation that fits one option only ("--jo"), an option after the directory,
    // and "--" to end the options.
    const Names accepted[] = {
        {"--jobs=2", web}, {"--jobs", "2", web}, {"-j", "2", web},       {"-j2", web},
        {web, "--jobs=2"}, {"--jo=2", web},      {"-j", "2", "--", web}, {"--no-cache", "-j1", web},
    };
    for (const Names& args : accepted) {
        // Each round has to find no index page: with the one of the round before still there the
        // run would count 0 new pages instead of 1.
        std::filesystem::remove(IndexOf("web"));
        const Finished run = RunConsole(args);
        EXPECT_EQ(run.Status, 0) << args[0] << " " << run.Err;
        EXPECT_EQ(run.Out, ResultLines(web, "new: 1 changed: 0 deleted: 0")) << args[0];
        EXPECT_TRUE(tree.Exists("web/_dir.htm")) << args[0];
    }
    const struct {
        Names args;
        const char* err;
    } refused[] = {
        {{"--jobs=0", web}, "sarnaby: --jobs needs a number from 1 to 256\n"},
        {{"-j", "x", web}, "sarnaby: --jobs needs a number from 1 to 256\n"},
        {{web, "-j"}, "sarnaby: option '--jobs' requires an argument\n"},
        {{"--no-cache=1", web}, "sarnaby: option '--no-cache' doesn't allow an argument\n"},
        {{"-q", web}, "sarnaby: invalid option -- 'q'\n"},
        {{"--bogus=1", web}, "sarnaby: unrecognized option '--bogus=1'\n"},
    };
    for (const auto& c : refused) {
        // Removed so that the check below speaks of this run: a refused command line must not have
        // indexed anything.
        std::filesystem::remove(IndexOf("web"));
        const Finished run = RunConsole(c.args);
        EXPECT_EQ(run.Status, 2) << c.args[0];
        EXPECT_TRUE(run.Err.starts_with(c.err)) << run.Err;
        EXPECT_FALSE(tree.Exists("web/_dir.htm")) << c.args[0];
    }
}

TEST_F(ConsoleTest, OneJobAndFourJobsGiveTheSamePagesOutputAndReports) {
    // The pages are dealt out by n % 4, 15 to each directory; d2 gets those with n = 2, 6, up to
    // 58, p30 among them.
    for (int n = 0; n < 60; ++n) {
        WritePage("web/d" + std::to_string(n % 4) + "/p" + std::to_string(n) + ".htm");
    }
    // A page that exists but cannot be read is left out, whatever was read ahead of it.
    ASSERT_EQ(::symlink("/proc/self/mem", tree.Path("web/d2/p30x.htm").c_str()), 0);
    std::vector<std::pair<Finished, std::vector<std::string>>> runs;
    for (const char* jobs : {"1", "4"}) {
        for (const char* dir : {"web", "web/d0", "web/d1", "web/d2", "web/d3"}) {
            // Both runs have to start without index pages, or the second would find them unchanged
            // and print other counts. Removing a file that is not there, as in the first round, is
            // no error.
            std::filesystem::remove(IndexOf(dir));
        }
        // Without the cache both runs read every page themselves; otherwise the second could take
        // its pages from what the first stored, and four jobs would have little to do.
        const Finished run = RunConsole({"--jobs", jobs, "--no-cache", tree.Path("web")});
        std::vector<std::string> pages;
        for (const char* dir : {"web", "web/d0", "web/d1", "web/d2", "web/d3"}) {
            // A sub-directory's row shows when its page was written, which differs by run.
            static const std::regex subDirDate("(<TD>_dir\\.htm</TD><TD>[0-9]+</TD><TD>)[^<]*");
            pages.push_back(tree.Exists(dir + std::string("/_dir.htm"))
                                ? std::regex_replace(tree.ReadFile(dir + std::string("/_dir.htm")),
                                                     subDirDate, "$1written")
                                : "none");
        }
        runs.emplace_back(run, pages);
    }
    const Finished& one = runs[0].first;
    EXPECT_EQ(one.Status, 1);
    // The link leads to /proc/self/mem, which opens but fails on a read at its start, where no
    // memory is mapped. This holds for root too, whom a mode of 000 would not stop.
    EXPECT_EQ(one.Err,
              "Error 1: Error: Load " + tree.Path("web/d2/p30x.htm") + ": Input/output error\n");
    // Without this check two runs that wrote nothing at all would count as equal below.
    for (const std::string& page : runs[0].second) {
        EXPECT_NE(page, "none");
    }
    // The 15 pages of d2 are all there, and the unreadable p30x.htm has no row.
    EXPECT_EQ(ReadIndexRows(IndexOf("web/d2")).Pages.size(), 15u);
    EXPECT_EQ(runs[1].first.Status, one.Status);
    EXPECT_EQ(runs[1].first.Out, one.Out);
    EXPECT_EQ(runs[1].first.Err, one.Err);
    EXPECT_EQ(runs[1].second, runs[0].second);
}

TEST_F(ConsoleTest, APageCacheThatCannotBeUsedGivesOneWarningAndTheRunGoesOn) {
    WritePage("web/a.htm");
    WritePage("web/sub/b.htm");
    io.WriteFile("not-a-directory", "");
    const std::string web = tree.Path("web");
    // A path below a regular file can never become a directory, whoever runs the test, so the
    // cache cannot be made. This entry comes ahead of the usual cache directory.
    const Names env = {"SARNABY_CACHE_DIR=" + io.Path("not-a-directory") + "/cache"};
    // The same directory is given twice so that the check of the single warning means something:
    // it must come once for the program, not once for each directory.
    const Finished run =
        Program(io, "C=" + tree.Root(), {"--console", web, web}, "", "", env).Wait();
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, ResultLines(web, "new: 2 changed: 0 deleted: 0") +
                           ResultLines(web, "new: 0 changed: 0 deleted: 0"));
    EXPECT_EQ(run.Err.rfind("sarnaby: page cache not used: ", 0), 0u) << run.Err;
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;

    // With --no-cache the same bad directory is no reason for a warning.
    const Finished uncached =
        Program(io, "C=" + tree.Root(), {"--console", "--no-cache", web}, "", "", env).Wait();
    EXPECT_EQ(uncached.Status, 0);
    EXPECT_EQ(uncached.Err, "");
}

// The directories whose pages the page cache database File holds rows of.
std::set<std::string> CachedDirectories(const std::string& File) {
    // A database that is missing or cannot be opened gives the empty set: the read-only flag keeps
    // SQLite from making a new file, which would spoil the tests of a cleared cache.
    std::set<std::string> directories;
    sqlite3* database = nullptr;
    if (sqlite3_open_v2(File.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        sqlite3_prepare_v2(database, "SELECT DISTINCT CAST(directory AS TEXT) FROM pages", -1,
                           &query, nullptr);
        // If the query could not be prepared it is still null; SQLite then answers a step with an
        // error, which ends the loop, and ignores the finalize.
        while (sqlite3_step(query) == SQLITE_ROW) {
            directories.insert(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
        }
        sqlite3_finalize(query);
    }
    // SQLite wants the handle closed even after a failed open, since it may have been allocated to
    // carry the error.
    sqlite3_close(database);
    return directories;
}

TEST_F(ConsoleTest, ThePageCacheForgetsDirectoriesThatAreGoneAndCanBeCleared) {
    WritePage("site/a.htm");
    WritePage("site/sub/b.htm");
    std::filesystem::copy(tree.Path("site"), tree.Path("copy"),
                          std::filesystem::copy_options::recursive);
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // old enough to be cached
    const std::string database = io.Path("cache/pages.db");
    const std::set<std::string> site = {tree.Path("site"), tree.Path("site/sub")};
    const std::set<std::string> copy = {tree.Path("copy"), tree.Path("copy/sub")};
    std::set<std::string> both = site;
    both.insert(copy.begin(), copy.end());

    // The first run fills the cache with site alone. The second walks only copy and must leave the
    // rows of site, because those directories still exist.
    ASSERT_EQ(RunConsole({tree.Path("site")}).Status, 0);
    EXPECT_EQ(CachedDirectories(database), site);
    ASSERT_EQ(RunConsole({tree.Path("copy")}).Status, 0);
    EXPECT_EQ(CachedDirectories(database), both) << "a directory not walked stays while it exists";
    std::filesystem::remove_all(tree.Path("site"));
    // This run does not walk site either, but now it is gone from the disk, and its rows have to
    // go.
    const Finished afterDeletion = RunConsole({tree.Path("copy")});
    EXPECT_EQ(afterDeletion.Status, 0);
    EXPECT_EQ(afterDeletion.Err, "");
    EXPECT_EQ(CachedDirectories(database), copy);

    // Given without a directory, the option is a whole command: no "no directory to index" error,
    // and no output.
    const Finished cleared = RunConsole({"--clear-page-cache"});
    EXPECT_EQ(cleared.Status, 0) << cleared.Err;
    EXPECT_EQ(cleared.Out, "");
    EXPECT_FALSE(std::filesystem::exists(database));
    // The directory has to be empty, so no side file of the database may stay either.
    EXPECT_TRUE(std::filesystem::is_empty(io.Path("cache")));
    const Finished clearedAgain = RunConsole({"--clear-page-cache"});
    EXPECT_EQ(clearedAgain.Status, 0) << "a cache that is not there is cleared";
    const Finished clearAndIndex = RunConsole({"--clear-page-cache", tree.Path("copy")});
    EXPECT_EQ(clearAndIndex.Status, 0) << clearAndIndex.Err;
    EXPECT_EQ(CachedDirectories(database), copy) << "filled again by the run that cleared it";
}

TEST_F(ConsoleTest, TwoRunsAtOnceShareThePageCache) {
    for (int n = 0; n < 300; ++n) {
        // Each tree gets 300 pages in ten directories, 30 to each, which the last check of the
        // test counts on.
        WritePage("one/d" + std::to_string(n % 10) + "/p" + std::to_string(n) + ".htm");
        WritePage("two/d" + std::to_string(n % 10) + "/p" + std::to_string(n) + ".htm");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // old enough to be cached
    const Names sharedCache = {"SARNABY_CACHE_DIR=" + io.Path("shared-cache")};
    // The second program needs output files of its own, or the two would write over each other's
    // "out" and "err". Only the cache directory is shared.
    TempTree otherIo;
    // In the first round both programs fill a new cache, in the second both find it filled.
    for (int round = 0; round < 2; ++round) {
        // Both children are started before either is waited for, so that they overlap.
        const Program first(io, "C=" + tree.Root(), {"--console", tree.Path("one")}, "", "",
                            sharedCache);
        const Program second(otherIo, "C=" + tree.Root(), {"--console", tree.Path("two")}, "", "",
                             sharedCache);
        const Finished one = first.Wait();
        const Finished two = second.Wait();
        EXPECT_EQ(one.Status, 0) << round;
        // A run that found the database busy must wait or do without in silence: a warning that
        // the cache is not used would show up here.
        EXPECT_EQ(one.Err, "") << round;
        EXPECT_EQ(two.Status, 0) << round;
        EXPECT_EQ(two.Err, "") << round;
    }
    EXPECT_EQ(ReadIndexRows(IndexOf("two/d3")).Pages.size(), 30u);
}

// The second run, even a day later, rewrites nothing and counts nothing as changed; the third,
// after a page changed, counts the pages it rewrote.
TEST_F(ConsoleTest, RunsInARowCountOnlyThePagesTheyWriteAndNeverWriteTheSettings) {
    WritePage("web/a.htm");
    WritePage("web/sub/b.htm");
    const std::string web = tree.Path("web");
    Finished first = RunConsole({web});
    EXPECT_EQ(first.Status, 0) << first.Err;
    EXPECT_EQ(first.Out, ResultLines(web, "new: 2 changed: 0 deleted: 0"));
    EXPECT_EQ(first.Err, "");
    // Another date of the same length, as the day before gives in most formats.
    std::vector<std::string> yesterdays;
    for (const char* dir : {"web", "web/sub"}) {
        std::string page = tree.ReadFile(dir + std::string("/_dir.htm"));
        // 9 is the length of "<! Date: ", so this is where the date itself begins; it ends where
        // "Created by" starts.
        const std::size_t date = page.find("<! Date: ") + 9;
        for (std::size_t at = date; at < page.find("Created by", date); ++at) {
            if (std::isdigit(static_cast<unsigned char>(page[at])) != 0) {
                // Each digit moves up by one and 9 becomes 0, so 2026 turns into 3137. The length
                // stays the same and only the digits differ.
                page[at] = static_cast<char>('0' + (page[at] - '0' + 1) % 10);
            }
        }
        yesterdays.push_back(page);
        // Keep the file's time: a new minute would change the date of the sub-directory's row.
        const std::string path = tree.Path(dir + std::string("/_dir.htm"));
        const auto written = std::filesystem::last_write_time(path);
        tree.WriteFile(dir + std::string("/_dir.htm"), page);
        std::filesystem::last_write_time(path, written);
    }
    // The trailing "/S" is accepted and changes nothing.
    Finished second = RunConsole({web, "/S"});
    EXPECT_EQ(second.Status, 0);
    EXPECT_EQ(second.Out, ResultLines(web, "new: 0 changed: 0 deleted: 0"));
    // The page still holds the altered date. Had the run written it again, today's date would be
    // back, even if the counts said 0.
    EXPECT_EQ(tree.ReadFile("web/_dir.htm"), yesterdays[0]);
    EXPECT_EQ(tree.ReadFile("web/sub/_dir.htm"), yesterdays[1]);

    // The longer text changes the size in the top page's row for a.htm. The page of sub shows
    // nothing of it, so one page counts as changed, not two.
    WritePage("web/a.htm", "a longer text");
    Finished third = RunConsole({web});
    EXPECT_EQ(third.Out, ResultLines(web, "new: 0 changed: 1 deleted: 0"));
    EXPECT_EQ(tree.ReadFile("web/sub/_dir.htm"), yesterdays[1]);
    // Three runs have stored nothing among the settings.
    EXPECT_TRUE(std::filesystem::is_empty(io.Path("registry")));
}

// The end of the warning for an index page of the user's; the tests put "sarnaby: " and the page's
// path before it.
constexpr const char* KeptNote =
    " was not written by Sarnaby and is kept; its directory is not indexed\n";

// A user's own _dir.htm below the top is kept and listed, with one warning; the rest of the tree
// is indexed, and so is it again, unchanged, by a second run. At the top it is a report.
TEST_F(ConsoleTest, AUsersOwnIndexPageIsKeptAndListedAndTheRestOfTheTreeIndexed) {
    WritePage("web/a/page.htm");
    // An index page without the program's marker line, which is what makes it the user's.
    const std::string mine = "<HTML>\r\n<TITLE>My list</TITLE>\r\n</HTML>\r\n";
    tree.WriteFile("web/mine/_dir.htm", mine);
    WritePage("web/mine/page.htm");
    WritePage("web/mine/deep/page.htm");
    tree.WriteFile("web/only/_dir.htm", mine);
    WritePage("web/z/page.htm");
    const std::string web = tree.Path("web");
    // The walk goes into the last sub-directory first, so the warning for "only" comes before the
    // one for "mine".
    const std::string warnings =
        "sarnaby: " + IndexOf("web/only") + KeptNote + "sarnaby: " + IndexOf("web/mine") + KeptNote;
    // The 4 new pages are those of web, a, mine/deep and z. The second run has to give the same
    // warnings with nothing left to write.
    for (const char* counts : {"new: 4 changed: 0 deleted: 0", "new: 0 changed: 0 deleted: 0"}) {
        const Finished run = RunConsole({web});
        EXPECT_EQ(run.Status, 0) << counts;
        EXPECT_EQ(run.Out, ResultLines(web, counts));
        EXPECT_EQ(run.Err, warnings);
        EXPECT_EQ(tree.ReadFile("web/mine/_dir.htm"), mine);
        EXPECT_EQ(tree.ReadFile("web/only/_dir.htm"), mine);
        const IndexRows top = ReadIndexRows(IndexOf("web"));
        // The program has no page of its own in mine, so mine/deep would be out of reach from
        // there; it is therefore linked from web, beside the user's page.
        EXPECT_EQ(top.SubDirs,
                  (Names{IndexOf("web/a"), IndexOf("web/mine"), IndexOf("web/mine/deep"),
                         IndexOf("web/only"), IndexOf("web/z")}));
        EXPECT_NE(tree.ReadFile("web/_dir.htm").find(">My list<"), std::string::npos);
        // The up row skips mine and leads to web, the nearest directory above with a page of the
        // program's.
        EXPECT_EQ(ReadIndexRows(IndexOf("web/mine/deep")).Ups, Names{IndexOf("web")});
    }

    // At the top there is no page above that could list the user's page, so the run fails with a
    // report instead of a warning. The file must still be left as it is, and the page in mine/deep
    // from the earlier runs stays.
    tree.WriteFile("web/_dir.htm", mine);
    const Finished top = RunConsole({web});
    EXPECT_EQ(top.Status, 1);
    EXPECT_EQ(top.Err,
              warnings + "Error 21: Error: Create index " + IndexOf("web") + ": File exists\n");
    EXPECT_EQ(tree.ReadFile("web/_dir.htm"), mine);
    EXPECT_TRUE(tree.Exists("web/mine/deep/_dir.htm"));
}

TEST_F(ConsoleTest, SampleSiteDirectoryWithoutPagesPassesItsSubDirectoryUp) {
    std::filesystem::copy(SARNABY_SOURCE_DIR "/examples/site", tree.Path("site"),
                          std::filesystem::copy_options::recursive);
    const Finished run = RunConsole({tree.Path("site")});
    EXPECT_EQ(run.Status, 0) << run.Err;
    // The three pages are those of the top, archive/2023 and pictures. The directory archive has
    // no pages and gets none, so its sub-directory is linked straight from the top.
    EXPECT_EQ(run.Out, ResultLines(tree.Path("site"), "new: 3 changed: 0 deleted: 0"));
    EXPECT_FALSE(tree.Exists("site/archive/_dir.htm"));
    const IndexRows top = ReadIndexRows(IndexOf("site"));
    EXPECT_EQ(top.SubDirs, (Names{IndexOf("site/archive/2023"), IndexOf("site/pictures")}));
    EXPECT_EQ(top.Pages.size(), 4u);
    EXPECT_EQ(ReadIndexRows(IndexOf("site/archive/2023")).Ups, Names{IndexOf("site")});
    // The texts looked for below are spread over the two pages, so these are searched as one.
    const std::string page =
        tree.ReadFile("site/_dir.htm") + tree.ReadFile("site/pictures/_dir.htm");
    for (const char* text : {"Form.GIF", "JPEG.GIF", "GIF.GIF", ">No title<", ">About theclub<"}) {
        EXPECT_NE(page.find(text), std::string::npos) << text;
    }
}

// The listing of a small site: each page once, in a fixed order, with every field; the pages of
// an earlier run left out, and nothing in the tree written, moved or touched. The title is the
// one the index page shows (the page's own line ends dropped), as text: a line break that a
// reference gives is a blank.
class ListingTest : public ConsoleTest {
  protected:
    static constexpr std::time_t PagesTime = 1798757999; // 2026-12-31T22:59:59Z

    ListingTest() {
        // The title holds a raw CR LF pair, references, and a line feed written as a reference;
        // ExpectedListing has one blank at each of the two breaks, and the other references as
        // their characters.
        index = tree.WriteFile("web/index.htm",
                               "<!DOCTYPE html>\n<html lang=\"en-GB\"><head><title>Fish &amp; "
                               "chips\r\n&eacute;t&eacute;&#10;&lt;3</title></head></html>\n");
        moved = tree.WriteFile("web/moved.htm",
                               "<html><head><meta http-equiv=\"refresh\" content=\"0; "
                               "url=../new/page.htm\"><title>Moved</title></head></html>\n");
        // The byte E9 alone is not valid UTF-8, so the name cannot stand in JSON as it is. The
        // listing shows U+FFFD in its place and adds the exact bytes in "path_bytes".
        latin1 = WritePage("web/caf\xE9.htm");
        // The FORM element is what makes this page's kind "form"; the other three are "text".
        sub = WritePage("web/sub/p.htm", "<FORM>");
        for (const std::string& page : {index, moved, latin1, sub}) {
            // Access and modification time are both set to one fixed second, so the listing's
            // "mtime" can be written out in the expected text.
            const timespec times[2] = {{PagesTime, 0}, {PagesTime, 0}};
            EXPECT_EQ(::utimensat(AT_FDCWD, page.c_str(), times, 0), 0) << page;
        }
    }
    Finished List(const Names& Params) {
        Names args{"--console", "--list"};
        args.insert(args.end(), Params.begin(), Params.end());
        // The time zone is fixed so that the times end in "+00:00" on every machine.
        return Program(io, "C=" + tree.Root(), args, "", "", {"TZ=UTC"}).Wait();
    }
    static std::string Size(const std::string& Page) {
        return std::to_string(std::filesystem::file_size(Page));
    }
    // The four lines in their fixed order: the page of sub before the pages of its parent web, and
    // within web by file name, caf\xE9, index, moved. By title, "Fish & chips" would come before
    // "web/caf". A title is given in UTF-8, and a page without a language or redirect shows null
    // there.
    std::string ExpectedListing() const {
        const std::string tail = R"(,"mtime":"2026-12-31T22:59:59+00:00",)";
        return R"({"path":")" + sub + R"(","title":"web/sub/p.htm","kind":"form","size":)" +
               Size(sub) + tail + R"("lang":null,"redirect":null})" + "\n" + R"({"path":")" +
               tree.Path("web/caf\xEF\xBF\xBD.htm") + R"(","path_bytes":")" + Base64(latin1) +
               R"(","title":"web/caf)"
               "\xC3\xA9"
               R"(.htm","kind":"text","size":)" +
               Size(latin1) + tail + R"("lang":null,"redirect":null})" + "\n" + R"({"path":")" +
               index +
               R"(","title":"Fish & chips )" // the title's line break a blank
               "\xC3\xA9t\xC3\xA9"
               R"( <3",)" +
               R"("kind":"text","size":)" + Size(index) + tail +
               R"("lang":"en-GB","redirect":null})" + "\n" + R"({"path":")" + moved +
               R"(","title":"Moved","kind":"text","size":)" + Size(moved) + tail +
               R"("lang":null,"redirect":"../new/page.htm"})" + "\n";
    }
    // Base64 as coreutils writes it.
    std::string Base64(const std::string& Bytes) const {
        // The bytes go to a file in io, not in the indexed tree, whose files the listing test
        // compares before and after. The option -w0 keeps base64 from breaking its output into
        // lines.
        const std::string input = io.WriteFile("bytes", Bytes);
        const ChildProgram child({"/bin/sh", "-c", "base64 -w0 < '" + input + "'"}, {},
                                 io.Path("base64"), io.Path("base64.err"));
        EXPECT_EQ(child.Wait(), 0);
        return io.ReadFile("base64");
    }

    // The full paths of the four pages, as WritePage and WriteFile return them; latin1 holds the
    // raw E9 byte.
    std::string index, moved, latin1, sub;
};

TEST_F(ListingTest, EachPageOnceWithEveryFieldAndNothingWritten) {
    ASSERT_EQ(RunConsole({tree.Path("web")}).Status, 0); // index pages of an earlier run
    // Taken after the indexing run, so it includes the index pages, which the listing must neither
    // show nor touch.
    const auto before = TreeSnapshot(tree.Root());
    // With the page cache empty, then filled: the same listing.
    for (int round = 0; round < 2; ++round) {
        const Finished run = List({tree.Path("web")});
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(run.Out, ExpectedListing()) << "round " << round;
        EXPECT_EQ(TreeSnapshot(tree.Root()), before) << "round " << round;
    }
}

// jq reads every line, finds the fields in their order and gets the name's exact bytes back.
TEST_F(ListingTest, JqReadsTheListingAndTheExactPath) {
    if (::access("/usr/bin/jq", X_OK) != 0) {
        GTEST_SKIP() << "jq is needed (Debian's jq, which scripts/install-deps.sh installs)";
    }
    const Finished run = List({"ALL"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // The first jq writes the field names of each line in the order they stand there, which plain
    // "keys" would sort. The second takes "path_bytes" from the one line that has it and decodes
    // it.
    const std::string script =
        "jq -c keys_unsorted < '" + io.Path("out") + "' > '" + io.Path("keys") +
        "' && jq -r 'select(.path_bytes) | .path_bytes' < '" + io.Path("out") + "' | base64 -d";
    const ChildProgram jq({"/bin/sh", "-c", script}, {}, io.Path("bytes"), io.Path("jq.err"));
    ASSERT_EQ(jq.Wait(), 0) << io.ReadFile("jq.err");
    const std::string fields = R"(["path","title","kind","size","mtime","lang","redirect"])";
    const std::string withBytes =
        R"(["path","path_bytes","title","kind","size","mtime","lang","redirect"])";
    // The page with the odd name comes second in the listing, so only the second line has the
    // additional field.
    EXPECT_EQ(io.ReadFile("keys"),
              fields + "\n" + withBytes + "\n" + fields + "\n" + fields + "\n");
    EXPECT_EQ(io.ReadFile("bytes"), latin1);
}

TEST_F(ListingTest, AMissingDirectoryIsReportedOnStandardErrorWithStatus1) {
    // The missing directory comes first, to show that the next one is still listed; the listing
    // itself holds nothing about the missing one.
    const Finished run = List({tree.Path("gone"), tree.Path("web/sub")});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "sarnaby: " + tree.Path("gone") + ": Directory does not exist\n");
    EXPECT_TRUE(run.Out.starts_with(R"({"path":")" + sub + "\"")) << run.Out;
    EXPECT_EQ(std::count(run.Out.begin(), run.Out.end(), '\n'), 1);
}

TEST_F(ListingTest, APageThatCannotBeReadIsReportedAndTheOthersListedWithStatus1) {
    if (::access("/usr/bin/setpriv", X_OK) != 0) {
        GTEST_SKIP() << "setpriv is needed to run the program as another user";
    }
    ASSERT_EQ(::chmod(moved.c_str(), 0), 0);
    // Root may read a file of mode 000, so the run has to be another user's. All three directories
    // are opened, so moved.htm is the only thing it cannot read.
    const int status = RunConsoleAsNobody(tree.Path("web"), {"", "web", "web/sub"}, {"--list"});
    EXPECT_EQ(status, 1);
    EXPECT_EQ(io.ReadFile("err"), "Error 1: Error: Load " + moved + ": Permission denied\n");
    const std::string out = io.ReadFile("out");
    // Three of the four pages are left in the listing.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << out;
    EXPECT_EQ(out.find(moved), std::string::npos) << out;
}

TEST_F(ListingTest, AListingThatCannotBeWrittenEndsWithStatus1) {
    // Every write to /dev/full fails as if the disk were full. Standard error still goes to io's
    // "err", which is where the message is looked for.
    const Finished run =
        Program(io, "C=" + tree.Root(), {"--console", "--list", tree.Path("web")}, "", "/dev/full")
            .Wait();
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("cannot write to standard output: No space left on device"),
              std::string::npos)
        << run.Err;
}

TEST_F(ConsoleTest, ASubDirectoryThatCannotBeOpenedIsSkippedWithAWarningAndStatus1) {
    if (::access("/usr/bin/setpriv", X_OK) != 0) {
        GTEST_SKIP() << "setpriv is needed to run the program as another user";
    }
    WritePage("web/a/page.htm");
    WritePage("web/locked/page.htm");
    WritePage("web/z/page.htm");
    ASSERT_EQ(::chmod(tree.Path("web/locked").c_str(), 0), 0);
    // The locked directory is missing from this list on purpose, since every directory named here
    // gets mode 0777. It is given back a usable mode right after the run, so that the test's tree
    // can be removed.
    const int status = RunConsoleAsNobody(tree.Path("web"), {"", "web", "web/a", "web/z"});
    ::chmod(tree.Path("web/locked").c_str(), 0755);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(io.ReadFile("err"),
              "sarnaby: cannot open " + tree.Path("web/locked") + ": Permission denied\n");
    // The pages of a, z and web are written all the same; only the status tells of the one left
    // out.
    EXPECT_EQ(io.ReadFile("out"), ResultLines(tree.Path("web"), "new: 3 changed: 0 deleted: 0"));
    EXPECT_TRUE(tree.Exists("web/z/_dir.htm"));
}

// A page of mode 000 and a directory that can be listed but not searched: each page that cannot
// be read is reported, and every other index page is still written.
TEST_F(ConsoleTest, PagesThatCannotBeReadAreReportedAndEveryOtherIndexPageIsWritten) {
    if (::access("/usr/bin/setpriv", X_OK) != 0) {
        GTEST_SKIP() << "setpriv is needed to run the program as another user";
    }
    WritePage("web/a/page.htm");
    const std::string secret = WritePage("web/b/secret.htm");
    WritePage("web/b/z.htm");
    const std::string hidden = WritePage("web/listed/hidden.htm");
    WritePage("web/top.htm");
    ASSERT_EQ(::chmod(secret.c_str(), 0), 0);
    // Mode 0444 lets the other user read the names in the directory but not open the files under
    // them.
    ASSERT_EQ(::chmod(tree.Path("web/listed").c_str(), 0444), 0);
    const int status = RunConsoleAsNobody(tree.Path("web"), {"", "web", "web/a", "web/b"});
    ::chmod(tree.Path("web/listed").c_str(), 0755);
    EXPECT_EQ(status, 1);
    // The report for "listed" comes before the one for "b", as the walk takes the last
    // sub-directory first.
    EXPECT_EQ(io.ReadFile("err"), "Error 1: Error: Load " + hidden +
                                      ": Permission denied\n"
                                      "Error 1: Error: Load " +
                                      secret + ": Permission denied\n");
    // The three are a, b and web. "listed" gets no index page, because its only page could not be
    // read.
    EXPECT_EQ(io.ReadFile("out"), ResultLines(tree.Path("web"), "new: 3 changed: 0 deleted: 0"));
    // The unreadable page has no row, while its neighbour z.htm keeps its own.
    EXPECT_EQ(ReadIndexRows(IndexOf("web/b")).Pages, Names{tree.Path("web/b/z.htm")});
    EXPECT_EQ(ReadIndexRows(IndexOf("web")).SubDirs, (Names{IndexOf("web/a"), IndexOf("web/b")}));
}

// At its process limit (a container's pids limit) the system refuses new threads: the walk's
// own thread reads every page, and four jobs give what one gives. The limit does not bind root,
// so the program runs as the unprivileged "nobody" here.
TEST_F(ConsoleTest, AtTheProcessLimitFourJobsGiveWhatOneJobGives) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer cannot start its own thread at a process limit";
#endif
    if (::access("/usr/bin/setpriv", X_OK) != 0 || ::access("/usr/bin/prlimit", X_OK) != 0) {
        GTEST_SKIP() << "setpriv and prlimit are needed to run the program at a process limit";
    }
    // LeakSanitizer, when the program is built with it, needs a thread of its own at the end.
    const Names env = WithTestEnvironment({"ASAN_OPTIONS=detect_leaks=0"}, io, "C=" + tree.Root());
    // 40 pages in three directories; with the page of web itself that makes the 4 new index pages
    // expected below.
    for (int n = 0; n < 40; ++n) {
        WritePage("web/d" + std::to_string(n % 3) + "/p" + std::to_string(n) + ".htm");
    }
    for (const char* dir : {"", "web", "web/d0", "web/d1", "web/d2"}) {
        ASSERT_EQ(::chmod(tree.Path(dir).c_str(), 0777), 0);
    }
    std::vector<std::pair<int, std::string>> runs;
    for (const char* jobs : {"1", "4"}) {
        // The system counts processes per user, so setpriv has to change the user before prlimit
        // sets the limit. With a limit of 1 the program's own process uses it up, and any thread
        // it tries to start is refused.
        const ChildProgram child({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                  "--clear-groups", "/usr/bin/prlimit", "--nproc=1", SARNABY_EXE,
                                  "--console", "--no-cache", "--jobs", jobs, tree.Path("web")},
                                 env, io.Path("out"), io.Path("err"));
        const int status = child.Wait();
        // Both streams are joined, so a message about a refused thread would make the comparison
        // fail.
        runs.emplace_back(status, io.ReadFile("out") + io.ReadFile("err"));
        for (const char* dir : {"web/d0", "web/d1", "web/d2"}) {
            EXPECT_TRUE(tree.Exists(dir + std::string("/_dir.htm"))) << jobs << ' ' << dir;
            // Removed so that the run with four jobs starts from the same tree and can give the
            // same counts.
            std::filesystem::remove(IndexOf(dir));
        }
        std::filesystem::remove(IndexOf("web"));
    }
    EXPECT_EQ(runs[0].first, 0);
    EXPECT_EQ(runs[0].second, ResultLines(tree.Path("web"), "new: 4 changed: 0 deleted: 0"));
    EXPECT_EQ(runs[1], runs[0]);
}

TEST_F(ConsoleTest, MissingDirectoryIsAResultNotAnErrorReportButStatus1) {
    WritePage("web/a.htm");
    const std::string file = tree.WriteFile("file.htm", "text");
    // A path that does not exist, an empty one and one that names a file are all treated as
    // missing directories, each with a block of its own. The good directory comes last, to show
    // that the batch goes on past them.
    const Finished run = RunConsole({"/no/such/dir", "", file, tree.Path("web"), "/S"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "");
    const std::string counts = "new: 0 changed: 0 deleted: 0";
    EXPECT_EQ(run.Out, ResultLines("/no/such/dir", counts, "Directory does not exist") +
                           ResultLines("", counts, "Directory does not exist") +
                           ResultLines(file, counts, "Directory does not exist") +
                           ResultLines(tree.Path("web"), "new: 1 changed: 0 deleted: 0"));
}

TEST_F(ConsoleTest, ADirectoryNamedLikeAnOptionIsGivenWithItsPath) {
    WritePage("-h/a.htm");
    // The full path begins with a slash, so the name "-h" in it is not taken for an option.
    const Finished named = RunConsole({tree.Path("-h")});
    EXPECT_EQ(named.Status, 0) << named.Err;
    EXPECT_TRUE(tree.Exists("-h/_dir.htm"));
}

TEST_F(ConsoleTest, AFailedWriteToStandardOutputIsStatus1WithAMessage) {
    WritePage("web/a.htm");
    const Program program(io, "C=" + tree.Root(), {"--console", tree.Path("web")}, "", "/dev/full");
    const Finished run = program.Wait();
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "sarnaby: cannot write to standard output: No space left on device\n");
    // The index page is written although the result could not be printed.
    EXPECT_TRUE(tree.Exists("web/_dir.htm"));
}

TEST_F(ConsoleTest, ControlCharactersOfANameCannotDriveTheTerminal) {
    // The escape character comes out as '?', and the CR LF pair as one blank.
    const Finished run = RunConsole({"/no/\x1b[2J\r\nsuch"});
    EXPECT_EQ(run.Out, ResultLines("/no/?[2J such", "new: 0 changed: 0 deleted: 0",
                                   "Directory does not exist"));
}

namespace {

// The link text of the row of the page Name in an index page, or "none" when no row links it.
std::string RowTitle(const std::string& Index, const std::string& Name) {
    // The end of the link's address and its closing quote. The slash in front keeps "a.htm" from
    // matching "ba.htm", but it also means that this works only for links with a path before the
    // name.
    const std::string link = "/" + Name + "\">";
    const std::size_t at = Index.find(link);
    if (at == std::string::npos) {
        return "none";
    }
    const std::size_t from = at + link.size();
    // The text runs from the end of the opening tag to the next closing one.
    return Index.substr(from, Index.find("</A>", from) - from);
}

} // namespace

TEST_F(ConsoleTest, NoCharsetAPageNamesCanPutMarkupOrALineEndIntoItsRow) {
    // Each page tries to smuggle a tag or a line end through a character set. The UTF-7 titles
    // must come out undecoded: read as UTF-7, "+ADw-" would be '<', and "+AA0-+AAo-" a line end.
    const struct {
        const char* name;
        std::string page;
        std::string row; // the title as its row shows it; empty: whatever, without markup
    } cases[] = {
        {"u7.htm",
         "<meta charset=\"utf-7\"><title>+ADw-script+AD4-alert(1)+ADw-/script+AD4-</title>",
         "+ADw-script+AD4-alert(1)+ADw-/script+AD4-"},
        // <script>alert(1)</script> in EBCDIC, which no browser reads pages in.
        {"ibm037.htm",
         "<meta charset=IBM037><title>\x4c\xa2\x83\x99\x89\x97\xa3\x6e\x81\x93\x85\x99\xa3\x4d"
         "\xf1\x5d\x4c\x61\xa2\x83\x99\x89\x97\xa3\x6e</title>",
         ""},
        {"cp037.htm", "<meta charset=cp037><title>\x4c\xa2\x83\x99\x89\x97\xa3\x6e</title>", ""},
        {"crlf.htm", "<meta charset=utf-7><title>a+AA0-+AAo-b</title>", "a+AA0-+AAo-b"},
        {"nul.htm",
         std::string("<title>a\0b\tc\x7f"
                     "d</title>",
                     21),
         "a b c d"},
        {"c1.htm", "<meta charset=iso-8859-2><title>a\x85z\x9b</title>", "a z "},
        {"amp.htm", "<title>Tom &amp; Jerry &eacute;t&eacute; > 2</title>",
         "Tom &amp; Jerry &eacute;t&eacute; &gt; 2"},
    };
    for (const auto& c : cases) {
        tree.WriteFile(std::string("web/") + c.name, c.page);
    }
    const Finished run = RunConsole({"--no-cache", tree.Path("web")});
    EXPECT_EQ(run.Status, 0) << run.Err;
    const std::string index = tree.ReadFile("web/_dir.htm");
    // Looks through the whole index page, not only the rows, for a tag that got through.
    EXPECT_EQ(index.find("<script"), std::string::npos) << index;
    // The length is given because the string starts with a NUL, at which it would otherwise end.
    EXPECT_EQ(index.find_first_of(std::string("\0\t\x7f", 3)), std::string::npos) << index;
    // These two bytes are U+0085, a line end, in UTF-8; the byte 85 in c1.htm stands for it in ISO
    // 8859-2.
    EXPECT_EQ(index.find("\xc2\x85"), std::string::npos) << index;
    // Every page must still have a row, so a title that cannot be used does not cost the page its
    // place.
    EXPECT_EQ(ReadIndexRows(IndexOf("web")).Pages.size(), std::size(cases)) << index;
    for (const auto& c : cases) {
        const std::string row = RowTitle(index, c.name);
        // Holds for each page, also for those whose exact title is left open in the table.
        EXPECT_EQ(row.find_first_of("<>"), std::string::npos) << c.name << ": " << row;
        if (!c.row.empty()) {
            EXPECT_EQ(row, c.row) << c.name;
        }
    }
}

TEST_F(ConsoleTest, TwelveDirectoriesInOneRunAreAllIndexedAndRemoved) {
    Names params;
    std::string out;
    for (int n = 0; n < 12; ++n) {
        const std::string dir = "web" + std::to_string(n);
        WritePage(dir + "/a.htm");
        params.push_back(tree.Path(dir));
        out += ResultLines(tree.Path(dir), "new: 1 changed: 0 deleted: 0");
    }
    const Finished run = RunConsole(params);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, out);
    for (const std::string& dir : params) {
        EXPECT_TRUE(std::filesystem::exists(dir + "/_dir.htm")) << dir;
    }
    // The option goes to the front of the same list, so the directories now begin at index 1,
    // where the loop below starts.
    params.insert(params.begin(), "--remove");
    const Finished removal = RunConsole(params);
    EXPECT_EQ(removal.Status, 0) << removal.Err;
    for (std::size_t n = 1; n < params.size(); ++n) {
        EXPECT_FALSE(std::filesystem::exists(params[n] + "/_dir.htm")) << params[n];
    }
}

// A file system mounted inside the tree is neither indexed nor cleared: the run and the removal
// pass it over with one warning each, and the status stays 0. It is a tree of its own.
TEST_F(ConsoleTest, AFileSystemMountedInsideTheTreeIsPassedOverWithAWarning) {
    WritePage("web/a.htm");
    tree.MakeDir("web/usb");
    const ScopedMount usb(tree.Path("web/usb"));
    // Mounting may be refused to the user who runs the tests; the test is then skipped with the
    // reason.
    if (!usb.Mounted()) {
        GTEST_SKIP() << usb.Failure();
    }
    WritePage("web/usb/b.htm");
    // Indexed as a top of its own, the mounted file system gets a page. That page is the witness:
    // neither the run nor the removal over web may change it.
    ASSERT_EQ(RunConsole({tree.Path("web/usb")}).Status, 0);
    const std::string usbIndex = tree.ReadFile("web/usb/_dir.htm");
    ASSERT_NE(usbIndex, "");
    const std::string warning =
        "sarnaby: " + tree.Path("web/usb") + ": another file system, not indexed\n";

    const Finished run = RunConsole({tree.Path("web")});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, warning);
    EXPECT_EQ(run.Out, ResultLines(tree.Path("web"), "new: 1 changed: 0 deleted: 0"));
    // The mounted directory is not linked either, although it has an index page.
    EXPECT_EQ(ReadIndexRows(IndexOf("web")).SubDirs, Names{});
    const Finished removal = RunConsole({"--remove", tree.Path("web")});
    EXPECT_EQ(removal.Status, 0);
    EXPECT_EQ(removal.Err, warning);
    EXPECT_FALSE(tree.Exists("web/_dir.htm"));
    EXPECT_EQ(tree.ReadFile("web/usb/_dir.htm"), usbIndex);
}

// A chain of 12,000 directories, whose paths no system call takes whole: the walk indexes it
// down to 4096 levels below the top and passes over the rest with one warning; the status is 0.
TEST_F(ConsoleTest, AChainDeeperThan4096LevelsIsIndexedDownTo4096) {
    constexpr int Depth = 12000;
    constexpr int Deepest = 4096;
    // Pages lie at level 1, on both sides of the limit at 4096 and 4097, and at the very end,
    // 12,000. Only the first two may be indexed.
    const auto pageAt = [](int level) {
        return level == 1 || level == Deepest || level == Deepest + 1 || level == Depth;
    };
    ForEachLevelOfChain(tree.Root(), Depth, true, [&](int level, int fd) {
        if (pageAt(level)) {
            // The file is made relative to the open directory, since its full path would be far
            // longer than the system takes.
            const int page = ::openat(fd, "p.htm", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(page, 0) << level;
            ::close(page);
        }
    });
    // Looks for index pages level by level through open directories, for the same reason.
    const auto indexedLevels = [&] {
        std::vector<int> levels;
        ForEachLevelOfChain(tree.Root(), Depth, false, [&](int level, int fd) {
            if (::faccessat(fd, "_dir.htm", F_OK, 0) == 0) {
                levels.push_back(level);
            }
        });
        return levels;
    };
    // The 3 new pages are those of the top, level 1 and level 4096. The top has no page of its
    // own, but it links the one below.
    for (const char* counts : {"new: 3 changed: 0 deleted: 0", "new: 0 changed: 0 deleted: 0"}) {
        const Finished run = RunConsole({"--no-cache", tree.Root()});
        EXPECT_EQ(run.Status, 0);
        // One warning names the first directory past the limit; the 7,903 below it are not
        // mentioned.
        EXPECT_EQ(run.Err, "sarnaby: " + tree.Path(ChainPath(Deepest + 1)) +
                               ": deeper than 4096 levels, not indexed\n");
        EXPECT_EQ(run.Out, ResultLines(tree.Root(), counts));
        EXPECT_EQ(indexedLevels(), (std::vector<int>{1, Deepest})) << counts;
    }
    // The removal has to reach as deep as the indexing did, or the page at level 4096 would stay.
    ASSERT_EQ(RunConsole({"--remove", tree.Root()}).Status, 0);
    EXPECT_EQ(indexedLevels(), std::vector<int>{});
}

// With 64 open files at most (ulimit -n 64), a tree 200 deep with siblings at every level is
// indexed whole: the walk holds fewer directories open and goes back to the others by name.
TEST_F(ConsoleTest, UnderALimitOf64OpenFilesADeepTreeIsIndexedWhole) {
    if (::access("/usr/bin/prlimit", X_OK) != 0) {
        GTEST_SKIP() << "prlimit is needed to run the program at a limit of open files";
    }
    constexpr int Depth = 200;
    std::string dir = "web";
    // Each level has a page, a side directory with a page and the next level, so the walk still
    // has work waiting at every level it goes down from.
    for (int level = 1; level <= Depth; ++level) {
        WritePage(dir + "/p.htm");
        WritePage(dir + "/side" + std::to_string(level % 3) + "/q.htm");
        dir += "/d";
    }
    for (const char* jobs : {"1", "8"}) {
        // prlimit sets the soft and the hard limit together, so the program cannot raise its own
        // back.
        const ChildProgram child({"/usr/bin/prlimit", "--nofile=64", SARNABY_EXE, "--console",
                                  "--jobs", jobs, tree.Path("web")},
                                 WithTestEnvironment({}, io, "C=" + tree.Root()), io.Path("out"),
                                 io.Path("err"));
        EXPECT_EQ(child.Wait(), 0) << jobs;
        EXPECT_EQ(io.ReadFile("err"), "") << jobs;
        dir = "web";
        for (int level = 1; level <= Depth; ++level) {
            // Fatal, because one missing level would otherwise be followed by a long list of the
            // same failure.
            ASSERT_TRUE(tree.Exists(dir + "/_dir.htm")) << jobs << " level " << level;
            ASSERT_TRUE(tree.Exists(dir + "/side" + std::to_string(level % 3) + "/_dir.htm"))
                << jobs << " level " << level;
            dir += "/d";
        }
        // Takes the index pages away, so that the next number of jobs has to write them all again.
        ASSERT_EQ(RunConsole({"--remove", tree.Path("web")}).Status, 0);
    }
}

// A top inside another top of the same run gets its page as the outer walk gives it, up row
// and all, and the outer walk gives one to a top without pages too: a second run, in either
// order of the parameters, writes nothing.
TEST_F(ConsoleTest, NestedTopsSettleAfterOneRun) {
    WritePage("t/x.htm");
    WritePage("t/a/y.htm");
    WritePage("t/e/g/z.htm");
    // An empty directory that is also given as a top: the only way it gets an index page of its
    // own.
    tree.MakeDir("t/e/f");
    const Names tops = {tree.Path("t"), tree.Path("t/a"), tree.Path("t/e/f"), tree.Path("t/e/g")};
    ASSERT_EQ(RunConsole(tops).Status, 0);
    // The inode and the nanoseconds of the modification time: a page written through a temporary
    // file and renamed gets another inode, and one written in place another time. So even a
    // rewrite with equal bytes is noticed.
    const auto dirStatus = [&] {
        std::vector<std::pair<ino_t, long>> status;
        for (const std::string& top : tops) {
            struct stat info {};
            EXPECT_EQ(::stat((top + "/_dir.htm").c_str(), &info), 0) << top;
            status.emplace_back(info.st_ino, info.st_mtim.tv_nsec);
        }
        return status;
    };
    const auto written = dirStatus();
    EXPECT_EQ(ReadIndexRows(IndexOf("t/a")).Ups, Names{IndexOf("t")});
    // t/e has no pages and no index page, so the up row of g leads past it to t.
    EXPECT_EQ(ReadIndexRows(IndexOf("t/e/g")).Ups, Names{IndexOf("t")});
    std::string unchanged;
    for (const std::string& top : tops) {
        unchanged += ResultLines(top, "new: 0 changed: 0 deleted: 0");
    }
    const Finished again = RunConsole(tops);
    EXPECT_EQ(again.Status, 0);
    EXPECT_EQ(again.Out, unchanged);
    // A dry run names each file it would write, rewrite or delete, so the absence of "would" means
    // that nothing is left to do in this order either.
    const Finished reversed = RunConsole({"--dry-run", tops[3], tops[2], tops[1], tops[0]});
    EXPECT_EQ(reversed.Out.find("would"), std::string::npos) << reversed.Out;
    EXPECT_EQ(dirStatus(), written);
}

// Every page is written as the outermost walk that reaches it writes it, whichever top's walk
// writes it: the breadcrumbs, the up row, the sizes of the rows and the search box of the pages
// inside an inner top are the same from both walks, in both styles, so a second run, in any order
// of the parameters, writes nothing. The inner top keeps a search page of its own.
TEST_F(ConsoleTest, NestedTopsSettleInBothStylesWithOrWithoutTheSearchPage) {
    // The outer top first, the inner one first, and three tops inside each other.
    const Names orders[] = {{"m", "m/a"}, {"m/a", "m"}, {"m", "m/a", "m/a/b"}};
    int tried = 0;
    for (const char* style : {"classic", "modern"}) {
        for (const bool searchPage : {false, true}) {
            for (const Names& order : orders) {
                // Every combination gets a tree of its own, 2 styles * 2 * 3 orders = 12, because
                // a tree keeps its style and search page and would pass them on to the next.
                const std::string at = "t" + std::to_string(++tried) + "/";
                SCOPED_TRACE(at + style + (searchPage ? " search page " : " ") + order.back());
                WritePage(at + "m/a/y.htm");
                WritePage(at + "m/a/b/x.htm");
                // The files whose state is compared after each run: the three index pages and,
                // with the option, one search page for each top.
                Names written = {IndexOf(at + "m"), IndexOf(at + "m/a"), IndexOf(at + "m/a/b")};
                Names tops;
                for (const std::string& top : order) {
                    tops.push_back(tree.Path(at + top));
                    if (searchPage) {
                        written.push_back(tops.back() + "/_search.htm");
                    }
                }
                Names args = {std::string("--style=") + style};
                if (searchPage) {
                    args.emplace_back("--search-page");
                }
                args.insert(args.end(), tops.begin(), tops.end());
                const auto fileStatus = [&] {
                    std::vector<std::pair<ino_t, long>> status;
                    for (const std::string& file : written) {
                        struct stat info {};
                        EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
                        status.emplace_back(info.st_ino, info.st_mtim.tv_nsec);
                    }
                    return status;
                };
                const Finished first = RunConsole(args);
                ASSERT_EQ(first.Status, 0) << first.Err;
                const auto once = fileStatus();
                const bool modern = std::string(style) == "modern";
                // The classic page is read as rows. For the modern one the link is looked for in
                // the text, with the whole address up to its closing quote, so that m cannot match
                // m/a.
                const auto linksUp = [&](const std::string& dir, const std::string& parent) {
                    const std::string modernUp =
                        "<p class=\"up\"><a href=\"FILE:///" + IndexOf(at + parent) + "\"";
                    return modern ? tree.ReadFile(at + dir + "/_dir.htm").find(modernUp) !=
                                        std::string::npos
                                  : ReadIndexRows(IndexOf(at + dir)).Ups ==
                                        Names{IndexOf(at + parent)};
                };
                EXPECT_TRUE(linksUp("m/a", "m"));
                EXPECT_TRUE(linksUp("m/a/b", "m/a"));
                // m/a may have a search page of its own, but the box on a page inside it must lead
                // to the one of m, the outermost tree.
                if (searchPage && modern) {
                    EXPECT_NE(tree.ReadFile(at + "m/a/b/_dir.htm")
                                  .find("action=\"FILE:///" + tree.Path(at + "m/_search.htm")),
                              std::string::npos)
                        << "the outer tree's search page covers the inner pages";
                }
                // The outer top alone must find nothing to do either, which shows that the walk of
                // an inner top wrote its pages just as the outer walk would.
                const Finished outerAlone = RunConsole({"--dry-run", tree.Path(at + "m")});
                EXPECT_EQ(outerAlone.Out.find("would"), std::string::npos) << outerAlone.Out;
                const Finished again = RunConsole(args);
                EXPECT_EQ(again.Status, 0) << again.Err;
                // The trees keep their style and search page without the options.
                Names reversed = {"--dry-run"};
                reversed.insert(reversed.end(), tops.rbegin(), tops.rend());
                const Finished reversedRun = RunConsole(reversed);
                EXPECT_EQ(reversedRun.Out.find("would"), std::string::npos) << reversedRun.Out;
                // Neither the second run nor the dry run has replaced or touched one of these
                // files.
                EXPECT_EQ(fileStatus(), once);
            }
        }
    }
}

TEST_F(ConsoleTest, TwentyThousandPagesGetOneIndexListingThemAll) {
    // The titles run against the names: p20000 has T39999 and p39999 has T20000. All numbers have
    // five digits, so sorting them as text gives the numeric order.
    for (int n = 20000; n < 40000; ++n) {
        tree.WriteFile("big/p" + std::to_string(n) + ".htm",
                       "<title>T" + std::to_string(59999 - n) + "</title>");
    }
    // This value sorts by title, which puts p39999.htm first.
    WriteSettings("\"Sort\"=dword:00000001\r\n");
    const Finished run = RunConsole({tree.Path("big")});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, ResultLines(tree.Path("big"), "new: 1 changed: 0 deleted: 0"));
    const Names pages = ReadIndexRows(IndexOf("big")).Pages;
    ASSERT_EQ(pages.size(), 20000u);
    EXPECT_EQ(pages.front(), tree.Path("big/p39999.htm")) << "sorted by title";
    EXPECT_EQ(pages.back(), tree.Path("big/p20000.htm"));
}

TEST_F(ConsoleTest, SettingsComeFromTheStoreAndAreNeverWritten) {
    WritePage("web/large.htm", std::string(300, 'x'));
    WritePage("web/small.htm");
    WritePage("web/middle.htm", std::string(100, 'x'));
    // Each character of Fields switches one optional column, in the order name, size, date. A
    // value that is too short gives a report and status 1, but the index page is written all the
    // same, with the columns that the value does give.
    const struct {
        const char* fields;
        int status;
        const char* err;
        Names shown; // among the optional headings
        Names hidden;
    } cases[] = {
        {"000", 0, "", {}, {"File name", "Size", "Date"}},
        {"10", 1, "Error 30: Error \n", {"File name"}, {"Size", "Date"}},
    };
    for (const auto& c : cases) {
        // This value sorts by size, which gives the same order of the pages in both cases.
        WriteSettings("\"Sort\"=dword:00000003\r\n\"Fields\"=\"" + std::string(c.fields) +
                      "\"\r\n");
        const std::string store = io.ReadFile("registry/HKEY_LOCAL_MACHINE.reg");
        const Finished run = RunConsole({tree.Path("web")});
        EXPECT_EQ(run.Status, c.status) << c.fields;
        EXPECT_EQ(run.Err, c.err);
        const IndexRows rows = ReadIndexRows(IndexOf("web"));
        const auto shown = [&](const std::string& heading) {
            return std::find(rows.Headings.begin(), rows.Headings.end(), heading) !=
                   rows.Headings.end();
        };
        for (const std::string& heading : c.shown) {
            EXPECT_TRUE(shown(heading)) << c.fields << " " << heading;
        }
        for (const std::string& heading : c.hidden) {
            EXPECT_FALSE(shown(heading)) << c.fields << " " << heading;
        }
        EXPECT_EQ(rows.Pages, (Names{tree.Path("web/small.htm"), tree.Path("web/middle.htm"),
                                     tree.Path("web/large.htm")}));
        // The store has to hold the same bytes as before, even after a value in it was reported.
        EXPECT_EQ(io.ReadFile("registry/HKEY_LOCAL_MACHINE.reg"), store);
    }
}

TEST_F(ConsoleTest, SortAndColumnsChooseThisRunsPagesAndLeaveTheStoredSettings) {
    WritePage("web/b.htm", std::string(300, 'x'));
    WritePage("web/c.htm");
    WritePage("web/a.htm", std::string(100, 'x'));
    const auto now = std::filesystem::file_time_type::clock::now();
    // With these times and the sizes above each sort key gives an order of its own: a, b, c by
    // name and title, c, a, b by size, and b, c, a by date. A key mistaken for size or date would
    // show.
    for (const auto& [name, hoursAgo] :
         {std::pair{"web/b.htm", 3}, {"web/c.htm", 2}, {"web/a.htm", 1}}) {
        std::filesystem::last_write_time(tree.Path(name), now - std::chrono::hours(hoursAgo));
    }
    WriteSettings("\"Sort\"=dword:00000003\r\n\"Fields\"=\"111\"\r\n");
    const std::string store = io.ReadFile("registry/HKEY_LOCAL_MACHINE.reg");
    const std::string a = tree.Path("web/a.htm");
    const std::string b = tree.Path("web/b.htm");
    const std::string c = tree.Path("web/c.htm");
    // The first row uses the stored settings, sorted by size with all columns. Columns given as
    // "date,name" still appear in the fixed order, File name before Date, and Type and Title are
    // there even with "none".
    const struct {
        Names options;
        Names pages;
        Names headings;
    } cases[] = {
        {{}, {c, a, b}, {"Type", "Title", "File name", "Size", "Date"}},
        {{"--sort", "name"}, {a, b, c}, {"Type", "Title", "File name", "Size", "Date"}},
        {{"--sort=title", "--columns=date,name"},
         {a, b, c},
         {"Type", "Title", "File name", "Date"}},
        {{"--columns", "size", "--sort", "size"}, {c, a, b}, {"Type", "Title", "Size"}},
        {{"--columns", "none", "--sort=date"}, {b, c, a}, {"Type", "Title"}},
    };
    for (const auto& test : cases) {
        Names args = test.options;
        args.push_back(tree.Path("web"));
        const Finished run = RunConsole(args);
        EXPECT_EQ(run.Status, 0) << run.Err;
        const IndexRows rows = ReadIndexRows(IndexOf("web"));
        EXPECT_EQ(rows.Pages, test.pages) << args[0];
        EXPECT_EQ(rows.Headings, test.headings) << args[0];
        EXPECT_EQ(io.ReadFile("registry/HKEY_LOCAL_MACHINE.reg"), store);
    }
    // One bad part makes the whole value invalid, an empty one between two commas too.
    const struct {
        Names args;
        const char* err;
    } refused[] = {
        {{"--sort", "kind"}, "sarnaby: invalid argument 'kind' for '--sort'\n"},
        {{"--sort="}, "sarnaby: invalid argument '' for '--sort'\n"},
        {{"--columns", "name,type"}, "sarnaby: invalid argument 'name,type' for '--columns'\n"},
        {{"--columns", "name,,size"}, "sarnaby: invalid argument 'name,,size' for '--columns'\n"},
    };
    for (const auto& test : refused) {
        Names args = test.args;
        args.push_back(tree.Path("web"));
        const Finished run = RunConsole(args);
        EXPECT_EQ(run.Status, 2) << args[0];
        EXPECT_TRUE(run.Err.starts_with(test.err)) << run.Err;
    }
}

TEST_F(ConsoleTest, MaskAndExcludeChooseThePagesAndDirectoriesOfThisRun) {
    WritePage("web/a.htm");
    WritePage("web/b.html");
    WritePage("web/c.shtml");
    WritePage("web/d.txt");
    WritePage("web/notes.htm");
    WritePage("web/_static/s.htm");
    WritePage("web/keep/k.htm");
    WritePage("web/keep/_build/x.htm");
    const std::string web = tree.Path("web");
    // An index page of ours in a directory that a later run leaves out stays there.
    ASSERT_EQ(RunConsole({web}).Status, 0);
    const std::string staticIndex = tree.ReadFile("web/_static/_dir.htm");
    // The file names of the rows in their order: a link ends in the name, so what follows its last
    // slash is kept.
    const auto pagesOf = [&](const std::string& dir) {
        Names names;
        for (const std::string& link : ReadIndexRows(IndexOf(dir)).Pages) {
            names.push_back(link.substr(link.rfind('/') + 1));
        }
        return names;
    };
    // The rows run one after another on the same tree. An excluded directory is not entered, so
    // its index page from the first run stays. The mask does enter the directories, finds no pages
    // there and deletes their index pages.
    const struct {
        Names options;
        Names pages;            // of web, by title
        Names subDirs;          // linked from web
        bool leavesOut = false; // _static and keep/_build, with their index pages
    } cases[] = {
        {{}, {"a.htm", "b.html", "notes.htm"}, {"keep", "_static"}},
        {{"--exclude", "_static", "--exclude=notes.*"}, {"a.htm", "b.html"}, {"keep"}, true},
        {{"-I", "_*"}, {"a.htm", "b.html", "notes.htm"}, {"keep"}, true},
        // No page of the sub-directories matches: their index pages go.
        {{"--mask", "*.txt", "-P", "*.shtml"}, {"c.shtml", "d.txt"}, {}},
    };
    for (const auto& c : cases) {
        Names args = c.options;
        args.push_back(web);
        const Finished run = RunConsole(args);
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(pagesOf("web"), c.pages) << args[0];
        Names subDirs;
        for (const std::string& link : ReadIndexRows(IndexOf("web")).SubDirs) {
            // The link leads to the directory's _dir.htm, so the directory is the last name of its
            // parent path.
            subDirs.push_back(std::filesystem::path(link).parent_path().filename());
        }
        EXPECT_EQ(subDirs, c.subDirs) << args[0];
        if (c.leavesOut) {
            // The same bytes as after the first run: the excluded directory was not touched.
            EXPECT_EQ(tree.ReadFile("web/_static/_dir.htm"), staticIndex) << args[0];
            EXPECT_TRUE(tree.Exists("web/keep/_build/_dir.htm")) << args[0];
        }
    }
    EXPECT_FALSE(tree.Exists("web/_static/_dir.htm"));
    // Brings the index pages back that the last row deleted, so that the removal below has
    // something to take and something to leave.
    ASSERT_EQ(RunConsole({web}).Status, 0);
    const Finished removal = RunConsole({"--remove", "--exclude", "keep", web});
    EXPECT_EQ(removal.Status, 0) << removal.Err;
    EXPECT_TRUE(tree.Exists("web/keep/_dir.htm"));
    EXPECT_FALSE(tree.Exists("web/_static/_dir.htm"));
    // An empty pattern is refused as a usage error, both as a joined value and as one of its own.
    EXPECT_EQ(RunConsole({"--mask=", web}).Status, 2);
    EXPECT_EQ(RunConsole({"--exclude", "", web}).Status, 2);
}

// Every file of the tree with its bytes and modification time.
std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>>
TreeContents(const std::string& Root) {
    // Directories are left out, so one that was only made or removed does not show. Comparing two
    // such maps finds a file that was added, deleted, changed or written again with the same
    // bytes.
    std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Root)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path()] = {std::string(std::istreambuf_iterator<char>(in), {}),
                                   entry.last_write_time()};
        }
    }
    return files;
}

TEST_F(ConsoleTest, DryRunSaysWhatARunWouldDoAndWritesNothing) {
    WritePage("web/a.htm");
    WritePage("web/sub/b.htm");
    WritePage("web/gone/g.htm");
    WritePage("web/same/s.htm");
    const std::string web = tree.Path("web");
    // The index pages of this run are what the changes below are measured against: gone loses its
    // page, new has no index page yet, the title of the page in sub stays but its size changes,
    // and same stays as it is.
    ASSERT_EQ(RunConsole({web}).Status, 0);
    std::filesystem::remove(tree.Path("web/gone/g.htm"));
    WritePage("web/new/n.htm");
    WritePage("web/sub/b.htm", "changed");
    // One byte less than the array is offered, so the name stays terminated even when it has to be
    // cut.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    // The name carries the host, the number of a process and a counter. The process must have
    // ended, or the file would count as one still in use by a running program.
    const std::string leftover = tree.WriteFile("web/sub/._dir.htm." + std::string(host) + "." +
                                                    std::to_string(EndedProcessId()) + ".0.tmp",
                                                "left by a killed run");
    const auto before = TreeContents(web);

    // In the order of the walk, which goes into the last sub-directory first.
    const std::string planned = "would delete " + leftover + "\nwould rewrite " +
                                IndexOf("web/sub") + "\nwould write " + IndexOf("web/new") +
                                "\nwould delete " + IndexOf("web/gone") + "\nwould rewrite " +
                                IndexOf("web") + "\n";
    std::vector<Finished> dryRuns;
    for (const char* option : {"--dry-run", "-n"}) {
        dryRuns.push_back(RunConsole({option, web}));
        EXPECT_EQ(dryRuns.back().Status, 0) << dryRuns.back().Err;
        EXPECT_EQ(dryRuns.back().Err, "");
        // Only the start is compared here, as the result lines follow; they are checked at the end
        // against those of the real run.
        EXPECT_TRUE(dryRuns.back().Out.starts_with(planned)) << dryRuns.back().Out;
        EXPECT_EQ(TreeContents(web), before) << option;
    }
    // Nothing is really deleted, so web still finds the files in sub that were already told of for
    // web/sub, and they are named twice. The 4 are the pages of sub, same, gone and web; new has
    // none yet, and the temporary file does not count.
    const Finished dryRemoval = RunConsole({"--remove", "-n", tree.Path("web/sub"), web});
    EXPECT_EQ(dryRemoval.Status, 0) << dryRemoval.Err;
    EXPECT_EQ(dryRemoval.Out, "would delete " + leftover + "\nwould delete " + IndexOf("web/sub") +
                                  "\nSarnaby " + tree.Path("web/sub") + "\ndeleted: 1\n" +
                                  "would delete " + leftover + "\nwould delete " +
                                  IndexOf("web/sub") + "\nwould delete " + IndexOf("web/same") +
                                  "\nwould delete " + IndexOf("web/gone") + "\nwould delete " +
                                  IndexOf("web") + "\nSarnaby " + web + "\ndeleted: 4\n");
    EXPECT_EQ(TreeContents(web), before);

    // The real run comes last, because it makes the changes that the dry runs must find still
    // ahead.
    const Finished real = RunConsole({web});
    for (const Finished& dry : dryRuns) {
        EXPECT_EQ(dry.Out, planned + real.Out) << "the counts of the run it foretold";
    }
}

// The lines of Out that begin with Start, without it.
std::set<std::string> LinesAfter(const std::string& Out, const std::string& Start) {
    // A set, so the order and repeats are lost; the result can be compared directly with the files
    // missing from the disk.
    std::set<std::string> lines;
    std::istringstream in(Out);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(Start)) {
            lines.insert(line.substr(Start.size()));
        }
    }
    return lines;
}

// A sub-directory's row shows the second its page was written, and a dry run foretells the
// rows as they would be written at its own moment. Once the second of the last run is past, the
// dry run and the real one after it both date a rewritten page later than its row says.
void WaitPastTheSecondOf(std::time_t LastRun) {
    // The clock has to go past the given second, not just reach it, since an equal second would
    // give the same date in the row.
    while (std::time(nullptr) <= LastRun) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// A dry run of each kind leaves every file as it is, and tells of exactly the files that the
// real run then deletes, the search data and a killed run's leftovers among them, with its counts.
TEST_F(ConsoleTest, DryRunsForetellEveryFileTheRealRunDeletes) {
    WritePage("web/a.htm");
    WritePage("web/sub/b.htm");
    const std::string web = tree.Path("web");
    ASSERT_EQ(RunConsole({"--search-page", web}).Status, 0);
    std::time_t lastRun = std::time(nullptr);
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const std::string ended = "." + std::string(host) + "." + std::to_string(EndedProcessId());
    // Three files for each run to delete: search data that carries the program's head but is not
    // in use, and the temporary files of a search page and of a data file from an ended process.
    const auto leaveDebris = [&] {
        tree.WriteFile("web/_search-0badf0.js", std::string(SearchDataHead));
        tree.WriteFile("web/._search.htm" + ended + ".0.tmp", "cut");
        tree.WriteFile("web/sub/._search1.js" + ended + ".1.tmp", "cut");
    };
    // The order matters, as each run starts from the tree that the one before left: the search
    // page is renewed twice, given up, then not asked for, and at last everything is removed.
    const Names runs[] = {
        {"--search-page"}, {"--search-page"}, {"--no-search-page"}, {}, {"--remove"}};
    for (const Names& options : runs) {
        const std::string what = options.empty() ? "a run" : options[0];
        SCOPED_TRACE(what);
        WritePage("web/sub/b.htm", "changed " + what); // new data
        leaveDebris();
        // Pages from an earlier second: else a page the dry run foretells for this second
        // would be dated as the last run's, and its parent's row would not change.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(web)) {
            if (entry.path().filename() == "_dir.htm") {
                std::filesystem::last_write_time(entry.path(),
                                                 entry.last_write_time() - std::chrono::hours(1));
            }
        }
        const auto before = TreeContents(web);
        WaitPastTheSecondOf(lastRun);
        Names args = options;
        args.insert(args.end(), {"--dry-run", web});
        const Finished dry = RunConsole(args);
        EXPECT_EQ(dry.Status, 0) << dry.Err;
        EXPECT_EQ(TreeContents(web), before);
        // Takes out "--dry-run", the last but one, so the real run gets exactly the same options
        // and directory.
        args.erase(args.end() - 2);
        const Finished real = RunConsole(args);
        lastRun = std::time(nullptr);
        EXPECT_EQ(real.Status, 0) << real.Err;
        std::set<std::string> deleted;
        const auto after = TreeContents(web);
        // A file counts as deleted when its path is gone after the real run. One that was replaced
        // under the same name does not, which is why a rewrite must not be told of as "would
        // delete".
        for (const auto& [path, file] : before) {
            if (!after.contains(path)) {
                deleted.insert(path);
            }
        }
        EXPECT_EQ(LinesAfter(dry.Out, "would delete "), deleted);
        // At least the three files left on purpose must be among them; otherwise two empty sets
        // would agree.
        EXPECT_GE(deleted.size(), 3u);
        // The removal prints no "new: " line, so there both sides are empty for that start.
        for (const std::string count : {"new: ", "deleted: "}) {
            EXPECT_EQ(LinesAfter(dry.Out, count), LinesAfter(real.Out, count));
        }
    }
}

// The program's own files are no pages whatever the mask, so a second run finds nothing to do.
TEST_F(ConsoleTest, AWideMaskSettlesOnTheSecondRun) {
    for (const std::string style : {"classic", "modern"}) {
        SCOPED_TRACE(style);
        const std::string web = tree.Path(style);
        WritePage(style + "/a.htm");
        WritePage(style + "/sub/b.htm");
        tree.WriteFile(style + "/notes.txt", "notes");
        // The pattern takes every name, so _dir.htm and _search.htm of the first run would match
        // it in the second. Listed as pages they would change the index page, and no run would
        // find the tree unchanged.
        const Names args = {"-P", "*", "--search-page", "--style", style, web};
        ASSERT_EQ(RunConsole(args).Status, 0);
        const auto first = TreeContents(web);
        ASSERT_EQ(RunConsole(args).Status, 0);
        EXPECT_EQ(TreeContents(web), first);
        if (style == "classic") {
            // notes.txt is a page under this mask; the program's own files beside it have no rows.
            EXPECT_EQ(ReadIndexRows(IndexOf(style)).Pages,
                      (Names{tree.Path(style + "/a.htm"), tree.Path(style + "/notes.txt")}));
        }
    }
}

TEST_F(ConsoleTest, AllIndexesTheDrivesOfTheStore) {
    WritePage("a.htm");
    // Drive C is the test's tree, so the drives named in the store lead there. The word "all" is
    // taken in small letters too.
    WriteSettings("\"Drives\"=\"C,\"\r\n");
    const Finished run = RunConsole({"all"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, ResultLines(tree.Root(), "new: 1 changed: 0 deleted: 0"));
}

TEST_F(ConsoleTest, RemoveTakesTheProgramsPagesAndLeavesTheUsersOwn) {
    WritePage("web/a.htm");
    WritePage("web/sub/b.htm");
    WritePage("web/mine/c.htm");
    const std::string web = tree.Path("web");
    ASSERT_EQ(RunConsole({web}).Status, 0);
    const std::string own = "<HTML>\r\n<TITLE>My own index</TITLE>\r\n</HTML>\r\n";
    // Replaces the program's page in mine by one without the marker, so the removal has to judge
    // by the content and not by the name.
    tree.WriteFile("web/mine/_dir.htm", own);

    const Finished run = RunConsole({"--remove", web, "/no/such/dir"});
    EXPECT_EQ(run.Status, 1);
    // The 2 are the pages of web and sub. The missing directory gives status 1 but stops nothing.
    EXPECT_EQ(run.Out, "Sarnaby " + web + "\ndeleted: 2\n" +
                           "Sarnaby /no/such/dir\nDirectory does not exist\ndeleted: 0\n");
    EXPECT_EQ(run.Err, "");
    EXPECT_FALSE(tree.Exists("web/_dir.htm"));
    EXPECT_FALSE(tree.Exists("web/sub/_dir.htm"));
    EXPECT_EQ(tree.ReadFile("web/mine/_dir.htm"), own);

    const Finished again = RunConsole({"--remove", "ALL", "/S"});
    EXPECT_EQ(again.Status, 0) << again.Err;
    // The user's page is still in the tree and must not be counted.
    EXPECT_EQ(again.Out, "Sarnaby " + tree.Root() + "\ndeleted: 0\n") << "/S is ignored";
}

TEST_F(ConsoleTest, RelativeAndAbsoluteOverrideTheStoredLinksForOneRun) {
    WritePage("web/a.htm");
    const auto firstLink = [&] {
        const std::string page = tree.ReadFile("web/_dir.htm");
        // 9 is the length of the text looked for, so this is the first character of the address,
        // which ends at the next quote.
        const std::size_t start = page.find("<A HREF=\"") + 9;
        return page.substr(start, page.find('"', start) - start);
    };
    WriteSettings("\"Links\"=dword:00000001\r\n");
    ASSERT_EQ(RunConsole({tree.Path("web")}).Status, 0);
    EXPECT_EQ(firstLink(), "a.htm");
    // With relative links the pictures are inside the page as data URLs, so it needs nothing
    // outside its own directory.
    EXPECT_NE(tree.ReadFile("web/_dir.htm").find("<IMG SRC=\"data:image/gif;base64,R0lGOD"),
              std::string::npos);
    ASSERT_EQ(RunConsole({"--absolute", tree.Path("web")}).Status, 0);
    EXPECT_EQ(firstLink(), "FILE:///" + tree.Path("web/a.htm"));
    // Empties the store again, so that the relative links below can only come from the option.
    WriteSettings("");
    ASSERT_EQ(RunConsole({tree.Path("web"), "--relative"}).Status, 0);
    EXPECT_EQ(firstLink(), "a.htm");
}

// The style and the link form of a tree's top index page stay, each on its own, until a flag
// changes them; a tree without a page of ours takes the stored settings.
TEST_F(ConsoleTest, EachTreeKeepsItsStyleAndLinkFormWhenRunWithoutFlags) {
    WritePage("web/a.htm");
    WritePage("web/sub/b.htm");
    WritePage("other/c.htm");
    const auto look = [&](const std::string& relative) {
        const std::string page = tree.ReadFile(relative + "/_dir.htm");
        const bool modern = page.starts_with("<!DOCTYPE html>\r\n<!-- Created by Sarnaby -->");
        const bool absolute = page.find("FILE:///") != std::string::npos;
        return std::string(modern ? "modern" : "classic") + (absolute ? " absolute" : " relative");
    };
    const std::string web = tree.Path("web");
    ASSERT_EQ(RunConsole({"--style", "modern", "--relative", web}).Status, 0);
    EXPECT_EQ(look("web"), "modern relative");
    EXPECT_EQ(look("web/sub"), "modern relative");
    // Two trees in one run: web keeps what its page shows, and other, which has no page yet, must
    // not take over the choice made for web.
    const Finished again = RunConsole({web, tree.Path("other")});
    ASSERT_EQ(again.Status, 0) << again.Err;
    EXPECT_EQ(look("web"), "modern relative");
    EXPECT_EQ(look("web/sub"), "modern relative");
    EXPECT_EQ(look("other"), "classic absolute") << "the stored settings";
    // Only the style is given here, so the links have to stay relative.
    ASSERT_EQ(RunConsole({"--style", "classic", web}).Status, 0);
    EXPECT_EQ(look("web"), "classic relative");
    EXPECT_EQ(look("web/sub"), "classic relative");
    ASSERT_EQ(RunConsole({web}).Status, 0);
    EXPECT_EQ(look("web"), "classic relative");
    ASSERT_EQ(RunConsole({"--absolute", web}).Status, 0);
    EXPECT_EQ(look("web"), "classic absolute");
    // This value stands for the modern style, which web, already classic, must not take on.
    WriteSettings("\"Style\"=dword:00000001\r\n");
    ASSERT_EQ(RunConsole({web}).Status, 0);
    EXPECT_EQ(look("web"), "classic absolute") << "the tree's own choice comes before the store";
    ASSERT_EQ(RunConsole({tree.Path("other/new")}).Status, 1) << "a missing directory";
    WritePage("fresh/d.htm");
    ASSERT_EQ(RunConsole({tree.Path("fresh")}).Status, 0);
    // A new tree takes the style from the store, and absolute links, since nothing else was
    // chosen.
    EXPECT_EQ(look("fresh"), "modern absolute");
}

TEST_F(ConsoleTest, EveryDriveOfAllKeepsItsOwnStyleToo) {
    WritePage("a.htm");
    WritePage("web/b.htm");
    const auto modern = [&](const std::string& page) {
        return tree.ReadFile(page).starts_with("<!DOCTYPE html>\r\n");
    };
    ASSERT_EQ(RunConsole({"--style", "modern", "ALL"}).Status, 0);
    ASSERT_TRUE(modern("_dir.htm"));
    // Makes web differ from the drive it lies in.
    ASSERT_EQ(RunConsole({"--style", "classic", tree.Path("web")}).Status, 0);
    ASSERT_FALSE(modern("web/_dir.htm"));
    // web comes first on purpose: if its classic style were carried on to the next entry, the
    // drive's page would change.
    ASSERT_EQ(RunConsole({tree.Path("web"), "ALL"}).Status, 0);
    EXPECT_TRUE(modern("_dir.htm")) << "the drive's own style, not the one of the tree before";
}

TEST_F(ConsoleTest, AStyleSheetFollowsTheBuiltInCssAndOneThatCannotBeReadStopsTheRun) {
    WritePage("web/a.htm");
    const std::string css = io.WriteFile("own.css", "h1{color:teal}\n");
    ASSERT_EQ(RunConsole({"--style", "modern", "--stylesheet", css, tree.Path("web")}).Status, 0);
    const std::string page = tree.ReadFile("web/_dir.htm");
    // The user's rules come after the built-in ones, because in CSS the later of two equal rules
    // wins. The file's LF has become CR LF, like the other line ends of the page.
    EXPECT_LT(page.find("prefers-color-scheme"), page.find("h1{color:teal}\r\n"));

    WritePage("fresh/b.htm");
    const std::string missing = io.Path("no such.css");
    const Finished run =
        RunConsole({"--style", "modern", "--stylesheet", missing, tree.Path("fresh")});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err,
              "Error 67: Error: Read style sheet " + missing + ": No such file or directory\n");
    // Nothing is printed and nothing indexed: the style sheet is read before the first directory
    // is begun.
    EXPECT_EQ(run.Out, "");
    EXPECT_FALSE(tree.Exists("fresh/_dir.htm"));

    // The same missing file, now named in the store and without any option, has to stop the run
    // too.
    WriteSettings("\"StyleSheet\"=\"" + missing + "\"\r\n");
    EXPECT_EQ(RunConsole({tree.Path("fresh")}).Status, 1) << "the stored file too";
    EXPECT_FALSE(tree.Exists("fresh/_dir.htm"));
}

TEST_F(ConsoleTest, OnATerminalAStatusLineShowsTheDirectoryAndIsClearedAtTheEnd) {
    WritePage("web/a.htm");
    // A pseudo-terminal takes the place of standard error, since the status line appears only on a
    // terminal. O_NOCTTY keeps it from becoming the controlling terminal of the test itself.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    // The other end cannot be opened before it is granted and unlocked, so both calls come before
    // the program starts.
    ASSERT_EQ(::unlockpt(master), 0);
    const Program program(io, "C=" + tree.Root(), {"--console", tree.Path("web")},
                          ::ptsname(master));
    const Finished run = program.Wait();
    std::string terminal(4096, '\0');
    // Read after the program has ended: the little that it wrote waits in the terminal's buffer
    // until then.
    const ssize_t got = ::read(master, terminal.data(), terminal.size());
    ::close(master);
    // A failed read gives -1, which is treated as no text, so the checks below fail with an empty
    // terminal.
    terminal.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    EXPECT_EQ(run.Status, 0);
    EXPECT_NE(terminal.find("Found files: 0  Search: " + tree.Path("web")), std::string::npos)
        << terminal;
    // Carriage return and "erase to the end of the line": the last thing written takes the status
    // line away.
    EXPECT_TRUE(terminal.ends_with("\r\033[K")) << terminal;
}

// A directory whose path is so long that a name of 250 characters below it makes a path the
// system refuses (ENAMETOOLONG), which no access right can lift, not even root's.
class LongPathTest : public ConsoleTest {
  protected:
    LongPathTest() {
        std::string relative = "top";
        // Each round adds 191 characters, so after twenty the relative path has 3 + 20 * 191 =
        // 3823. That can still be opened by path, while a name of 250 more characters goes past
        // what the system takes.
        while (relative.size() < 3800) {
            relative += "/" + std::string(190, 'd');
        }
        deep_ = tree.MakeDir(relative);
        // Through this descriptor the tests make and check entries whose whole path would be
        // refused.
        deepFd_ = ::open(deep_.c_str(), O_RDONLY | O_DIRECTORY);
    }
    // Runs before the base class removes the tree, which works by paths and could not reach the
    // long name. The name is tried both as a directory and as a file; the call that does not fit
    // just fails.
    ~LongPathTest() override {
        ::unlinkat(deepFd_, LongName().c_str(), AT_REMOVEDIR);
        ::unlinkat(deepFd_, LongName().c_str(), 0);
        ::close(deepFd_);
    }
    // 254 bytes, just within the 255 that a file system usually allows for one name.
    static std::string LongName() { return std::string(250, 'n') + ".htm"; }

    std::string deep_;
    int deepFd_ = -1;
};

TEST_F(LongPathTest, PagesAndDirectoriesBeyondPathMaxAreIndexed) {
    const std::string page = "<HTML>\r\n<TITLE>Deep</TITLE>\r\n";
    const int fd = ::openat(deepFd_, LongName().c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, page.data(), page.size()), static_cast<ssize_t>(page.size()));
    ::close(fd);
    // The same 250 letters without the ending, so a directory and a page lie side by side, and
    // both are too long to reach by path.
    const std::string longDir = std::string(250, 'n');
    ASSERT_EQ(::mkdirat(deepFd_, longDir.c_str(), 0755), 0);
    const int inner = ::openat(deepFd_, (longDir + "/p.htm").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(inner, 0);
    ::close(inner);
    WritePage("top/a/page.htm");

    const Finished run = RunConsole({tree.Path("top")});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    // The index page of deep_ itself has a short name, so it can still be read by its path.
    const IndexRows rows = ReadIndexRows(deep_ + "/_dir.htm");
    EXPECT_EQ(rows.Pages, Names{deep_ + "/" + LongName()});
    EXPECT_EQ(rows.SubDirs, Names{deep_ + "/" + longDir + "/_dir.htm"});
    struct stat info {};
    // Checked through the descriptor, as the path of this index page is too long for a plain stat.
    EXPECT_EQ(::fstatat(deepFd_, (longDir + "/_dir.htm").c_str(), &info, 0), 0);
    EXPECT_TRUE(tree.Exists("top/_dir.htm"));
    ::unlinkat(deepFd_, (longDir + "/_dir.htm").c_str(), 0);
    ::unlinkat(deepFd_, (longDir + "/p.htm").c_str(), 0);
    ::unlinkat(deepFd_, longDir.c_str(), AT_REMOVEDIR);
}

TEST_F(ConsoleTest, FortyNestedDirectoriesOf200BytesEachGetTheirIndexPage) {
    // Forty of these names with their slashes make 8,040 bytes, about twice the longest path that
    // the system takes.
    const std::string name(200, 'd');
    const int top = ::open(tree.MakeDir("deep").c_str(), O_RDONLY | O_DIRECTORY);
    int fd = top;
    std::vector<int> levels;
    for (int level = 0; level < 40; ++level) {
        ASSERT_EQ(::mkdirat(fd, name.c_str(), 0755), 0);
        fd = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE(fd, 0);
        // The descriptors are kept: they are the only way back to the levels, both for the checks
        // and for taking the files away.
        levels.push_back(fd);
        const int page = ::openat(fd, "p.htm", O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(page, 0);
        ::close(page);
    }
    const Finished run = RunConsole({tree.Path("deep")});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    // The 40 levels and the top, which has no page of its own but links the first level.
    EXPECT_EQ(run.Out, ResultLines(tree.Path("deep"), "new: 41 changed: 0 deleted: 0"));
    for (std::size_t level = 0; level < levels.size(); ++level) {
        struct stat info {};
        EXPECT_EQ(::fstatat(levels[level], "_dir.htm", &info, 0), 0) << level;
    }
    // The test tree's removal works by paths: leave it nothing deeper than it can reach.
    for (std::size_t level = levels.size(); level-- > 0;) {
        ::unlinkat(levels[level], "_dir.htm", 0);
        ::unlinkat(levels[level], "p.htm", 0);
        // The deepest level has no sub-directory. For the others it is empty by now, because the
        // loop works from the bottom up.
        if (level + 1 < levels.size()) {
            ::unlinkat(levels[level], name.c_str(), AT_REMOVEDIR);
        }
        ::close(levels[level]);
    }
    ::close(top);
}

// The usual limit of open files, and one that raising the soft limit to the hard one cannot
// lift, do not bound the depth of a tree.
TEST_F(ConsoleTest, AChainOf3000DirectoriesIsIndexedWithFewOpenFiles) {
    constexpr int Depth = 3000;
    // Most of the 3000 levels have no page, so the walk has to pass links up over long gaps, such
    // as from 1500 to 200.
    const std::set<int> pageLevels = {1, 2, 33, 70, 200, 1500, 2999, Depth};
    const std::string top = tree.MakeDir("deep");
    ForEachLevelOfChain(top, Depth, true, [&](int level, int fd) {
        if (pageLevels.contains(level)) {
            const int page = ::openat(fd, "p.htm", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            ASSERT_GE(page, 0);
            ::close(page);
        }
    });
    // `ulimit -n` sets the soft and the hard limit alike, which even root cannot raise again.
    const ChildProgram child(
        {"/bin/sh", "-c", "ulimit -n 300 && exec \"$0\" \"$@\"", SARNABY_EXE, "--console", top},
        WithTestEnvironment({}, io, "C=" + tree.Root()), io.Path("out"), io.Path("err"));
    // The shell replaces itself by the program with exec, so this is the program's own status.
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_EQ(io.ReadFile("err"), "");
    // The eight levels with a page and the top.
    EXPECT_EQ(io.ReadFile("out"), ResultLines(top, "new: 9 changed: 0 deleted: 0"));
    std::set<int> indexed;
    ForEachLevelOfChain(top, Depth, false, [&](int level, int fd) {
        struct stat info {};
        if (::fstatat(fd, "_dir.htm", &info, AT_SYMLINK_NOFOLLOW) == 0) {
            indexed.insert(level);
        }
    });
    // Exactly the levels with pages have an index page: none is missing, and none was written in
    // the gaps.
    EXPECT_EQ(indexed, pageLevels);
    EXPECT_TRUE(tree.Exists("deep/_dir.htm"));
}

// Every file of the tree that the program wrote or left: no temporary file, and every index
// page whole, with at most one up row.
void ExpectNoDebrisAndWholePages(const std::string& root, const std::string& context) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(name.ends_with(".tmp")) << context << ": " << entry.path();
        if (name == "_dir.htm") {
            const IndexRows rows = ReadIndexRows(entry.path().string());
            // Two writers of one page who mixed their work could leave two up rows.
            EXPECT_LE(rows.Ups.size(), 1u) << context << ": " << entry.path();
            std::ifstream file(entry.path(), std::ios::binary);
            const std::string page((std::istreambuf_iterator<char>(file)), {});
            // A page cut short lacks this end. It is the end of a classic page, which is the style
            // of the trees checked here.
            EXPECT_TRUE(page.ends_with("</BODY></HTML>\r\n")) << context << ": " << entry.path();
        }
    }
}

TEST_F(ConsoleTest, CtrlCTermAndHangUpStopTheWalkAndTheBatchWithStatus128PlusSignal) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // A tree pair of its own for every signal, so each run starts without index pages.
        const std::string one = "one" + std::to_string(signal);
        const std::string two = "two" + std::to_string(signal);
        WriteManyDirectories(one);
        WritePage(two + "/p.htm");
        const Program program(io, "C=" + tree.Root(),
                              {"--console", tree.Path(one), tree.Path(two)});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Sorted as text, g9 is the last group and l9 its last leaf, so the walk gets there first.
        // Its page shows that writing has begun while nearly all of the 520 directories are still
        // ahead. The deadline keeps a program that writes nothing from hanging the test.
        while (!tree.Exists(one + "/g9/l9/_dir.htm") &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        program.Signal(signal);
        const Finished run = program.Wait();
        // The status a shell gives for a program ended by a signal; for SIGINT, 2, it is 130.
        EXPECT_EQ(run.Status, 128 + signal) << run.Err;
        EXPECT_EQ(run.Err, "");
        EXPECT_TRUE(run.Out.starts_with("Sarnaby " + tree.Path(one) + "\n")) << run.Out;
        // A directory's page is written after those below it, and g0 is the last group the walk
        // reaches, so neither may be there yet. If they are, the signal did not stop the walk.
        EXPECT_FALSE(tree.Exists(one + "/_dir.htm")) << signal;
        EXPECT_FALSE(tree.Exists(one + "/g0/_dir.htm")) << signal;
        // The second directory of the batch must not even be started.
        EXPECT_FALSE(tree.Exists(two + "/_dir.htm")) << signal;
        ExpectNoDebrisAndWholePages(tree.Root(), "signal " + std::to_string(signal));
    }
}

TEST_F(ConsoleTest, RunsKilledAtAnyMomentLeaveNoDebrisForTheNextRun) {
    WriteManyDirectories("site");
    // What a run killed between linking its temporary file and renaming it leaves: the next
    // walk that passes removes it, but not one of another host.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    // The number of a process that has ended: on this host the program can tell that nobody will
    // finish the file.
    const std::string killed = std::to_string(EndedProcessId());
    const std::string stale = "site/g3/._dir.htm." + std::string(host) + "." + killed + ".0.tmp";
    // The same number on another host says nothing about a process there, so this file must stay.
    const std::string foreign = "site/g3/._dir.htm.otherhost." + killed + ".0.tmp";
    tree.WriteFile(stale, "cut");
    tree.WriteFile(foreign, "cut");
    std::mt19937 random(20261216); // fixed: the same moments on every run of the test
    for (int round = 0; round < 8; ++round) {
        const Program program(io, "C=" + tree.Root(), {"--console", tree.Path("site")});
        // Up to 200 ms, so that the kill falls at the start, in the walk or after the end of the
        // program.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 200000));
        // SIGKILL cannot be caught, so the program has no chance to tidy up after itself; the next
        // run has to do it.
        program.Signal(SIGKILL);
        program.Wait();
    }
    const Finished run = RunConsole({tree.Path("site")});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_FALSE(tree.Exists(stale));
    EXPECT_TRUE(tree.Exists(foreign));
    // Ends in ".tmp" like the others, so it has to go before the check that finds none.
    std::filesystem::remove(tree.Path(foreign));
    ExpectNoDebrisAndWholePages(tree.Root(), "after the kills");
    // All 20 groups are linked from the top after the one undisturbed run.
    EXPECT_EQ(ReadIndexRows(IndexOf("site")).SubDirs.size(), 20u);
}

// The files of Dir named as search data.
std::set<std::string> DataFilesIn(const std::string& Dir) {
    // Goes by the name alone, so a data file that no search page loads any more is found too.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Dir)) {
        if (OwnFileKindOfName(entry.path().filename().string()) == OwnFileKind::SearchData) {
            names.insert(entry.path().filename());
        }
    }
    return names;
}

// Pages whose titles name their generation, in enough directories for several data files.
void WriteGeneration(const TempTree& Tree, const std::string& Top, int Generation) {
    // The title carries the generation and the page's number, which ExpectWholeSearchSet reads
    // back from the data files. The 40 letters of padding make the titles long enough for the data
    // to need more than one file.
    for (int n = 0; n < SearchPages; ++n) {
        const std::string padding(40, static_cast<char>('a' + n % 26));
        Tree.WriteFile(Top + "/d" + std::to_string(n % 9) + "/p" + std::to_string(n) + ".htm",
                       "<HTML>\r\n<TITLE>G" + std::to_string(Generation) + " page " +
                           std::to_string(n) + " " + padding + "</TITLE>\r\n</HTML>\r\n");
    }
}

// Every data file that the search page of Top loads is there, and together they hold every page
// of one generation. Its generation.
int ExpectWholeSearchSet(const TempTree& Tree, const std::string& Top, const std::string& Context) {
    const std::vector<std::string> loaded =
        SearchPageDataFiles(Tree.ReadFile(Top + "/_search.htm"));
    // With a single file the set could not be half old and half new, and the test would show
    // nothing.
    EXPECT_GE(loaded.size(), 2u) << Context;
    std::set<std::string> generations;
    std::set<std::string> pages;
    for (const std::string& name : loaded) {
        EXPECT_TRUE(Tree.Exists(Top + "/" + name)) << Context << ": " << name;
        const std::string data = Tree.ReadFile(Top + "/" + name);
        static const std::regex titlePattern("G([0-9]+) page ([0-9]+)");
        // The pattern follows the titles of WriteGeneration: "G3 page 17" gives generation 3 and
        // page 17. The numbers go into sets, so a page found twice counts once.
        for (auto match = std::sregex_iterator(data.begin(), data.end(), titlePattern);
             match != std::sregex_iterator(); ++match) {
            generations.insert((*match)[1]);
            pages.insert((*match)[2]);
        }
    }
    // Files of two runs loaded together would give two generations here, and a missing file fewer
    // pages below.
    EXPECT_EQ(generations.size(), 1u) << Context;
    EXPECT_EQ(pages.size(), static_cast<std::size_t>(SearchPages)) << Context;
    // 0 stands for no title found; the checks above have failed by then, and no caller writes a
    // generation 0.
    return generations.empty() ? 0 : std::stoi(*generations.begin());
}

// A stop or a kill at any moment leaves the search page loading one whole set, the old or the
// new; the next run leaves no file of an unfinished one.
TEST_F(ConsoleTest, SignalsAndKillsAtAnyMomentLeaveTheSearchPageWhole) {
    const std::string top = tree.Path("site");
    WriteGeneration(tree, "site", 1);
    ASSERT_EQ(RunConsole({"--search-page", top}).Status, 0);
    std::mt19937 random(20270104); // fixed: the same moments on every run of the test
    // The generation that the search page loaded after the last round. It must follow what was
    // found and not the round number, because a stopped run may have left the older set.
    int lastWhole = 1;
    for (int round = 2; round < 10; ++round) {
        WriteGeneration(tree, "site", round);
        const Program program(io, "C=" + tree.Root(), {"--console", "--search-page", top});
        // Up to 400 ms, a different moment in each round.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 400000));
        // Even rounds let the program end by itself on SIGTERM, odd ones kill it outright.
        program.Signal(round % 2 == 0 ? SIGTERM : SIGKILL);
        program.Wait();
        const int generation = ExpectWholeSearchSet(tree, "site", "round " + std::to_string(round));
        // A run that got far enough has switched to its own set, and any other has left the one
        // before; an older generation would mean that files came back.
        EXPECT_TRUE(generation == lastWhole || generation == round) << generation;
        lastWhole = generation;
    }
    ASSERT_EQ(RunConsole({"--search-page", top}).Status, 0);
    // 9 is the last generation written, so the undisturbed run must load it.
    EXPECT_EQ(ExpectWholeSearchSet(tree, "site", "after the kills"), 9);
    const std::vector<std::string> loaded = SearchPageDataFiles(tree.ReadFile("site/_search.htm"));
    // The files on the disk and those that the page loads are the same, so neither an old set nor
    // an unfinished one is left.
    EXPECT_EQ(DataFilesIn(top), std::set<std::string>(loaded.begin(), loaded.end()));
    ExpectNoDebrisAndWholePages(tree.Root(), "after the kills");
}

TEST_F(ConsoleTest, TwoRunsAtOnceOnOverlappingTreesWriteOneUpRowPerPage) {
    WriteManyDirectories("site");
    for (int round = 0; round < 3; ++round) {
        const Program whole(io, "C=" + tree.Root(), {"--console", tree.Path("site")});
        // A place of its own for the second program's output. It is declared before that program
        // and so destroyed after it.
        TempTree otherIo;
        otherIo.MakeDir("registry");
        // site/g5 lies inside the other run's tree, so the two programs may write the same pages
        // at the same time.
        const Program part(otherIo, "C=" + tree.Root(), {"--console", tree.Path("site/g5")});
        whole.Wait();
        part.Wait();
        ExpectNoDebrisAndWholePages(tree.Root(), "round " + std::to_string(round));
    }
}

// Files of the user's that look like ours survive indexing and removal alike: an index page
// that only quotes the marker, a page with that line, which is listed, a hidden file shaped like
// a temporary one of ours, and an index page that is a link (in a directory without pages,
// which would lose an index page of ours).
TEST_F(ConsoleTest, TheUsersLookAlikesSurviveIndexingAndRemoval) {
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    // The marker's words stand here in the middle of a sentence, not in the line that the program
    // writes.
    const std::string notes =
        "<HTML>\r\n<P>This page was NOT Created by Sarnaby; my notes.</P>\r\n";
    // This file does carry the marker line. It is reached only through the link in site/d, and a
    // removal that followed the link would take it for an index page of the program's.
    const std::string ours = "<HTML>\r\n<! Date: 1.1.2020Created by Sarnaby>\r\n";
    // Host, ended process, counter and ending are as in a leftover, but the name in front is not
    // one of the program's files.
    const std::string draft = "site/c/.thesis-draft." + std::string(host) + "." +
                              std::to_string(EndedProcessId()) + ".2.tmp";
    WritePage("site/p.htm");
    tree.WriteFile("site/a/_dir.htm", notes);
    tree.WriteFile("site/b/notes.htm", notes);
    tree.WriteFile(draft, "chapter one");
    WritePage("site/c/p.htm");
    tree.WriteFile("elsewhere/_dir.htm", ours);
    tree.MakeDir("site/d");
    ASSERT_EQ(::symlink(tree.Path("elsewhere/_dir.htm").c_str(), IndexOf("site/d").c_str()), 0);

    // The user's index page is kept in place of the program's, which would overwrite it.
    const Finished indexed = RunConsole({tree.Path("site")});
    EXPECT_EQ(indexed.Status, 0);
    EXPECT_EQ(indexed.Err, "sarnaby: " + IndexOf("site/a") + KeptNote);
    EXPECT_EQ(ReadIndexRows(IndexOf("site/b")).Pages, Names{tree.Path("site/b/notes.htm")});
    // d has no pages and is not listed; a, with the user's index page, is.
    EXPECT_EQ(ReadIndexRows(IndexOf("site")).SubDirs,
              (Names{IndexOf("site/a"), IndexOf("site/b"), IndexOf("site/c")}));
    const Finished removed = RunConsole({"--remove", tree.Path("site")});
    EXPECT_EQ(removed.Status, 0) << removed.Err;
    // The pages of b, c and the top.
    EXPECT_EQ(removed.Out, ResultLines(tree.Path("site"), "deleted: 3"));

    EXPECT_EQ(tree.ReadFile("site/a/_dir.htm"), notes);
    EXPECT_EQ(tree.ReadFile(draft), "chapter one");
    EXPECT_EQ(tree.ReadFile("elsewhere/_dir.htm"), ours);
    struct stat link {};
    // lstat looks at the link itself: it must still be there and still be a link, not a page
    // written in its place.
    EXPECT_EQ(::lstat(IndexOf("site/d").c_str(), &link), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));
    EXPECT_FALSE(tree.Exists("site/b/_dir.htm"));
}

} // namespace

TEST_F(ConsoleTest, SearchPageSwitchesChooseForOneRunAndThePagesPathFollowsTheResults) {
    WritePage("web/a.htm");
    const std::string web = tree.Path("web");
    // The path of the search page has a line of its own after the counts, and the search page is
    // not among the new pages.
    const Finished on = RunConsole({"--search-page", web});
    EXPECT_EQ(on.Status, 0) << on.Err;
    EXPECT_EQ(on.Out, ResultLines(web, "new: 1 changed: 0 deleted: 0") + "search page: " + web +
                          "/_search.htm\n");
    EXPECT_TRUE(tree.Exists("web/_search.htm"));

    const Finished kept = RunConsole({web});
    EXPECT_EQ(kept.Out, ResultLines(web, "new: 0 changed: 0 deleted: 0") + "search page: " + web +
                            "/_search.htm\n")
        << "the tree keeps its choice";

    const Finished off = RunConsole({web, "--no-search-page"});
    EXPECT_EQ(off.Status, 0) << off.Err;
    // The search page goes, yet the count stays at 0: an indexing run counts only index pages
    // under "deleted", unlike --remove.
    EXPECT_EQ(off.Out, ResultLines(web, "new: 0 changed: 0 deleted: 0"));
    EXPECT_FALSE(tree.Exists("web/_search.htm"));
    // The data files have to go together with the page that loaded them.
    EXPECT_EQ(DataFilesIn(web), std::set<std::string>{});
    // Switched off is a choice that the tree keeps as well: a run without options must not bring
    // the search page back.
    EXPECT_EQ(RunConsole({web}).Out, ResultLines(web, "new: 0 changed: 0 deleted: 0"));
    EXPECT_FALSE(tree.Exists("web/_search.htm"));
}
