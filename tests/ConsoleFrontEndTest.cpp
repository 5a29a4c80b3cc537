/*
 * Checks what the console front end prints, on which stream, and when it counts as failed, by
 * calling its methods directly without indexing anything. ShownBy builds a front end, hands it to
 * the test's lambda and gives back both captured streams once the front end is destroyed. A test
 * that needs Failed has to ask inside the lambda, because the object is gone when ShownBy returns.
 */
#include "console/ConsoleFrontEnd.h"

#include "base/Messages.h"
#include "scan/IndexingRun.h"
#include "scan/WalkCursor.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

using namespace sarnaby::console;
namespace Msg = sarnaby::base::Msg;
using sarnaby::base::GetMsg, sarnaby::base::PassedOver, sarnaby::base::PlannedChange,
    sarnaby::base::RunCounts;
using sarnaby::scan::IndexingRun, sarnaby::scan::MaxWalkDepth;

namespace {

struct Shown {
    std::string out;
    std::string err;
};

// What the console front end in Mode writes for what Show does to it.
template <typename Action> Shown ShownBy(ConsoleMode Mode, Action Show) {
    IndexingRun run;
    OutputCheck output;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        // The inner block ends the front end's life before the captures are read, so anything its
        // destructor prints is part of the result.
        ConsoleFrontEnd frontEnd(run, output, false, Mode);
        Show(frontEnd);
    }
    Shown shown;
    shown.out = testing::internal::GetCapturedStdout();
    shown.err = testing::internal::GetCapturedStderr();
    return shown;
}

} // namespace

TEST(ConsoleFrontEndTest, EachModeShowsItsResult) {
    const RunCounts counts{.New = 1, .Changed = 20, .Deleted = 3};
    const std::string missing = GetMsg(Msg::DirectoryMissing);
    // The path given below holds a line feed and an escape character, which come out as a blank
    // and a question mark: "/t ?x". A message makes the run fail in both modes tried with one, but
    // Index mode prints it among the results on standard output, while List mode keeps standard
    // output for the listing and sends it to standard error.
    const struct {
        ConsoleMode mode;
        std::string message;
        std::string out;
        std::string err;
        bool failed;
    } cases[] = {
        {ConsoleMode::Index, "", "Sarnaby /t ?x\nnew: 1 changed: 20 deleted: 3\n", "", false},
        {ConsoleMode::Index, missing,
         "Sarnaby /t ?x\n" + missing + "\nnew: 1 changed: 20 deleted: 3\n", "", true},
        {ConsoleMode::Remove, "", "Sarnaby /t ?x\ndeleted: 3\n", "", false},
        {ConsoleMode::List, "", "", "", false},
        {ConsoleMode::List, missing, "", "sarnaby: /t ?x: " + missing + "\n", true},
    };
    for (const auto& c : cases) {
        bool failed = false;
        const Shown shown = ShownBy(c.mode, [&](ConsoleFrontEnd& frontEnd) {
            frontEnd.ShowResult("/t\n\x1bx", c.message, counts);
            failed = frontEnd.Failed();
        });
        EXPECT_EQ(shown.out, c.out) << c.out;
        EXPECT_EQ(shown.err, c.err) << c.out;
        EXPECT_EQ(failed, c.failed) << c.out;
    }
}

TEST(ConsoleFrontEndTest, ReportsAndWarningsGoToStandardErrorAndOnlyFailuresFail) {
    const std::string deep = std::to_string(MaxWalkDepth);
    // A directory that vanished (ENOENT) is passed over in silence and is no failure, while one
    // that may not be opened (EACCES) is. The "%1" in that path must come out as it stands, not be
    // taken for a place to fill in.
    const struct {
        const char* what;
        // A lambda without captures converts to this plain function pointer, so the cases cannot
        // use local variables of the test.
        void (*show)(ConsoleFrontEnd&);
        std::string err;
        bool failed;
    } cases[] = {
        {"a report", [](ConsoleFrontEnd& f) { f.ShowErrorReport("Error 50", "two\r\nlines"); },
         "Error 50: two lines\n", true},
        {"a directory gone since its listing",
         [](ConsoleFrontEnd& f) { f.ShowSkippedDirectory("/t/gone", ENOENT); }, "", false},
        {"a directory that cannot be opened",
         [](ConsoleFrontEnd& f) { f.ShowSkippedDirectory("/t/%1", EACCES); },
         std::string("sarnaby: cannot open /t/%1: ") + std::strerror(EACCES) + "\n", true},
        {"another file system",
         [](ConsoleFrontEnd& f) {
             f.ShowPassedOverDirectory("/t/usb", PassedOver::OtherFileSystem);
         },
         "sarnaby: /t/usb: another file system, not indexed\n", false},
        {"too deep",
         [](ConsoleFrontEnd& f) { f.ShowPassedOverDirectory("/t/d", PassedOver::TooDeep); },
         "sarnaby: /t/d: deeper than " + deep + " levels, not indexed\n", false},
        {"the user's index page", [](ConsoleFrontEnd& f) { f.ShowKeptIndexPage("/t/_dir.htm"); },
         "sarnaby: /t/_dir.htm was not written by Sarnaby and is kept; its directory is not "
         "indexed\n",
         false},
    };
    for (const auto& c : cases) {
        bool failed = false;
        const Shown shown = ShownBy(ConsoleMode::Index, [&](ConsoleFrontEnd& frontEnd) {
            c.show(frontEnd);
            failed = frontEnd.Failed();
        });
        // Standard output belongs to the results, so no report or warning may appear there, not
        // even in Index mode.
        EXPECT_EQ(shown.out, "") << c.what;
        EXPECT_EQ(shown.err, c.err) << c.what;
        EXPECT_EQ(failed, c.failed) << c.what;
    }
}

TEST(ConsoleFrontEndTest, ADryRunSaysWhatItWouldDo) {
    const Shown shown = ShownBy(ConsoleMode::Index, [](ConsoleFrontEnd& frontEnd) {
        frontEnd.ShowPlannedChange(PlannedChange::Write, "/t/a/_dir.htm");
        frontEnd.ShowPlannedChange(PlannedChange::Rewrite, "/t/b/_dir.htm");
        // The line feed in the path must become a blank, or one planned change would take two
        // lines.
        frontEnd.ShowPlannedChange(PlannedChange::Delete, "/t/c\n/_dir.htm");
    });
    EXPECT_EQ(shown.out, "would write /t/a/_dir.htm\nwould rewrite /t/b/_dir.htm\n"
                         "would delete /t/c /_dir.htm\n");
}

TEST(ConsoleFrontEndTest, EachWatchRoundShowsTenChangedPagesAtMost) {
    // With 12 changed pages the first ten are named, /p0 to /p9, and the other 2 are only counted.
    const struct {
        int changed;
        std::string out;
    } cases[] = {
        {0, "updated: none\n"},
        {2, "updated: /p0\nupdated: /p1\n"},
        {12, "updated: /p0\nupdated: /p1\nupdated: /p2\nupdated: /p3\nupdated: /p4\n"
             "updated: /p5\nupdated: /p6\nupdated: /p7\nupdated: /p8\nupdated: /p9\n"
             "updated: 2 more\n"},
    };
    for (const auto& c : cases) {
        const Shown shown = ShownBy(ConsoleMode::Index, [&](ConsoleFrontEnd& frontEnd) {
            // A change shown before StartWatching prints nothing and is not counted in the first
            // round, so none of the expected texts names it.
            frontEnd.ShowChangedIndexPage("/before-watching");
            frontEnd.StartWatching();
            for (int i = 0; i < c.changed; ++i) {
                frontEnd.ShowChangedIndexPage("/p" + std::to_string(i));
            }
            frontEnd.ShowRoundEnd();
            // The second round end follows no change, so it has to print "updated: none"; this
            // shows that the first one set the count back.
            frontEnd.ShowRoundEnd();
        });
        EXPECT_EQ(shown.out, c.out + "updated: none\n") << c.changed;
    }
}
