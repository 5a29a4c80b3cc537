// End-to-end tests: the built program in console mode, on temporary trees.
#include "support/ChildProgram.h"
#include "support/IndexPage.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <stdlib.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using Names = std::vector<std::string>;

struct Finished {
    int Status = -1; // exit status, or 128 + signal
    std::string Out;
    std::string Err;
};

// One run of the program with its output in files, a registry store of its own and a drive
// table that holds the test's tree alone.
class Program {
  public:
    // Standard error goes to the file "err" of io, or to ErrPath when one is given.
    Program(const TempTree& io, const std::string& drives, Names args,
            const std::string& ErrPath = "")
        : io_(io),
          child_(WithProgram(std::move(args)),
                 {"SARNABY_REGISTRY_DIR=" + io.Path("registry"), "SARNABY_DRIVES=" + drives},
                 io.Path("out"), ErrPath.empty() ? io.Path("err") : ErrPath) {}
    void Interrupt() const { child_.Interrupt(); }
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

    const TempTree& io_;
    ChildProgram child_;
};

class ConsoleTest : public ::testing::Test {
  protected:
    ConsoleTest() { io.MakeDir("registry"); }

    Finished Run(const Names& args) { return Program(io, "C=" + tree.Root(), args).Wait(); }
    Finished RunConsole(Names params) {
        params.insert(params.begin(), "--console");
        return Run(params);
    }
    std::string WritePage(const std::string& relative, const std::string& body = "text") {
        return tree.WriteFile(relative, "<HTML>\r\n<TITLE>" + relative + "</TITLE>\r\n" + body +
                                            "\r\n</HTML>\r\n");
    }
    void WriteSettings(const std::string& values) {
        io.WriteFile("registry/HKEY_LOCAL_MACHINE.reg",
                     "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brisquel\\Sarnaby\\Options]"
                     "\r\n" +
                         values);
    }
    static std::string ResultLines(const std::string& dir, const std::string& counts,
                                   const std::string& message = "") {
        return "Sarnaby " + dir + "\n" + (message.empty() ? "" : message + "\n") + counts + "\n";
    }
    std::string IndexOf(const std::string& relative) const {
        return (relative.empty() ? tree.Root() : tree.Path(relative)) + "/_dir.htm";
    }

    TempTree tree; // what the program indexes
    TempTree io;   // its output files and its registry store
};

TEST_F(ConsoleTest, HelpVersionAndUsageErrors) {
    const struct {
        Names args;
        int status;
        const char* out;
        const char* err;
    } cases[] = {
        {{"--version"}, 0, "Sarnaby 2.0.1\n", ""},
        {{"--help"}, 0, "Usage: sarnaby --console", ""},
        {{"--console"}, 2, "", "Usage: sarnaby --console"},
        {{"--console", "--bogus", "/"}, 2, "", "unknown option --bogus"},
    };
    for (const auto& c : cases) {
        const Finished run = Run(c.args);
        EXPECT_EQ(run.Status, c.status) << c.args[0];
        EXPECT_NE(run.Out.find(c.out), std::string::npos) << run.Out;
        EXPECT_NE(run.Err.find(c.err), std::string::npos) << run.Err;
        if (std::string_view(c.out).empty()) {
            EXPECT_EQ(run.Out, "");
        }
    }
    EXPECT_FALSE(tree.Exists("_dir.htm"));
}

TEST_F(ConsoleTest, TwoSearchesInARowCountNewThenChangedAndNeverWriteTheSettings) {
    WritePage("web/a.htm");
    WritePage("web/sub/b.htm");
    const std::string web = tree.Path("web");
    Finished first = RunConsole({web});
    EXPECT_EQ(first.Status, 0) << first.Err;
    EXPECT_EQ(first.Out, ResultLines(web, "new: 2 changed: 0 deleted: 0"));
    EXPECT_EQ(first.Err, "");
    Finished second = RunConsole({web, "/S"});
    EXPECT_EQ(second.Status, 0);
    EXPECT_EQ(second.Out, ResultLines(web, "new: 0 changed: 2 deleted: 0"));
    EXPECT_TRUE(std::filesystem::is_empty(io.Path("registry")));
}

TEST_F(ConsoleTest, SampleSiteDirectoryWithoutPagesPassesItsSubDirectoryUp) {
    std::filesystem::copy(SARNABY_SOURCE_DIR "/examples/site", tree.Path("site"),
                          std::filesystem::copy_options::recursive);
    const Finished run = RunConsole({tree.Path("site")});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, ResultLines(tree.Path("site"), "new: 3 changed: 0 deleted: 0"));
    EXPECT_FALSE(tree.Exists("site/archive/_dir.htm"));
    const IndexRows top = ReadIndexRows(IndexOf("site"));
    EXPECT_EQ(top.SubDirs, (Names{IndexOf("site/archive/2023"), IndexOf("site/pictures")}));
    EXPECT_EQ(top.Pages.size(), 4u);
    EXPECT_EQ(ReadIndexRows(IndexOf("site/archive/2023")).UpRows, 1);
    const std::string page =
        tree.ReadFile("site/_dir.htm") + tree.ReadFile("site/pictures/_dir.htm");
    for (const char* text : {"Form.GIF", "JPEG.GIF", "GIF.GIF", ">No title<", ">About theclub<"}) {
        EXPECT_NE(page.find(text), std::string::npos) << text;
    }
}

TEST_F(ConsoleTest, MissingDirectoryIsAResultNotAnError) {
    const Finished run = RunConsole({"/no/such/dir", "/S"});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, ResultLines("/no/such/dir", "new: 0 changed: 0 deleted: 0",
                                   "Directory does not exist"));
}

TEST_F(ConsoleTest, ControlCharactersOfANameCannotDriveTheTerminal) {
    const Finished run = RunConsole({"/no/\x1b[2J\r\nsuch"});
    EXPECT_EQ(run.Out, ResultLines("/no/?[2J such", "new: 0 changed: 0 deleted: 0",
                                   "Directory does not exist"));
}

TEST_F(ConsoleTest, ElevenParametersAreReport51AndNoSearch) {
    WritePage("web/a.htm");
    const Names params(11, tree.Path("web"));
    const Finished run = RunConsole(params);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "Error 51: Error \n");
    EXPECT_EQ(run.Out, "");
    EXPECT_FALSE(tree.Exists("web/_dir.htm"));
}

TEST_F(ConsoleTest, TheThousandAndFirstPageIsReportedAndTheIndexKeepsAThousand) {
    for (int n = 1000; n <= 2000; ++n) {
        WritePage("big/p" + std::to_string(n) + ".htm");
    }
    const Finished run = RunConsole({tree.Path("big")});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "Error 20: Error: Index Add " + tree.Path("big/p2000.htm") + "\n");
    EXPECT_EQ(run.Out, ResultLines(tree.Path("big"), "new: 1 changed: 0 deleted: 0"));
    EXPECT_EQ(ReadIndexRows(IndexOf("big")).Pages.size(), 1000u);
}

TEST_F(ConsoleTest, SettingsComeFromTheStoreAndAreNeverWritten) {
    WritePage("web/large.htm", std::string(300, 'x'));
    WritePage("web/small.htm");
    WritePage("web/middle.htm", std::string(100, 'x'));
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
        EXPECT_EQ(io.ReadFile("registry/HKEY_LOCAL_MACHINE.reg"), store);
    }
}

TEST_F(ConsoleTest, AllSearchesTheDrivesOfTheStore) {
    WritePage("a.htm");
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
    tree.WriteFile("web/mine/_dir.htm", own);

    const Finished run = RunConsole({"--remove", web, "/no/such/dir"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Out, "Sarnaby " + web + "\ndeleted: 2\n" +
                           "Sarnaby /no/such/dir\nDirectory does not exist\ndeleted: 0\n");
    EXPECT_EQ(run.Err, "");
    EXPECT_FALSE(tree.Exists("web/_dir.htm"));
    EXPECT_FALSE(tree.Exists("web/sub/_dir.htm"));
    EXPECT_EQ(tree.ReadFile("web/mine/_dir.htm"), own);

    const Finished again = RunConsole({"--remove", "ALL"});
    EXPECT_EQ(again.Status, 0) << again.Err;
    EXPECT_EQ(again.Out, "Sarnaby " + tree.Root() + "\ndeleted: 0\n");
}

TEST_F(ConsoleTest, RelativeAndAbsoluteOverrideTheStoredLinksForOneRun) {
    WritePage("web/a.htm");
    const auto firstLink = [&] {
        const std::string page = tree.ReadFile("web/_dir.htm");
        const std::size_t start = page.find("<A HREF=\"") + 9;
        return page.substr(start, page.find('"', start) - start);
    };
    WriteSettings("\"Links\"=dword:00000001\r\n");
    ASSERT_EQ(RunConsole({tree.Path("web")}).Status, 0);
    EXPECT_EQ(firstLink(), "a.htm");
    EXPECT_NE(tree.ReadFile("web/_dir.htm").find("<IMG SRC=\"data:image/gif;base64,R0lGOD"),
              std::string::npos);
    ASSERT_EQ(RunConsole({"--absolute", tree.Path("web")}).Status, 0);
    EXPECT_EQ(firstLink(), "FILE:///" + tree.Path("web/a.htm"));
    WriteSettings("");
    ASSERT_EQ(RunConsole({tree.Path("web"), "--relative"}).Status, 0);
    EXPECT_EQ(firstLink(), "a.htm");
}

TEST_F(ConsoleTest, OnATerminalAStatusLineShowsTheDirectoryAndIsClearedAtTheEnd) {
    WritePage("web/a.htm");
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const Program program(io, "C=" + tree.Root(), {"--console", tree.Path("web")},
                          ::ptsname(master));
    const Finished run = program.Wait();
    std::string terminal(4096, '\0');
    const ssize_t got = ::read(master, terminal.data(), terminal.size());
    ::close(master);
    terminal.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    EXPECT_EQ(run.Status, 0);
    EXPECT_NE(terminal.find("Found files: 0  Search: " + tree.Path("web")), std::string::npos)
        << terminal;
    EXPECT_TRUE(terminal.ends_with("\r\033[K")) << terminal;
}

// A directory whose path is so long that a name of 250 characters below it makes a path the
// system refuses (ENAMETOOLONG), which no access right can lift, not even root's.
class LongPathTest : public ConsoleTest {
  protected:
    LongPathTest() {
        std::string relative = "top";
        while (relative.size() < 3800) {
            relative += "/" + std::string(190, 'd');
        }
        deep_ = tree.MakeDir(relative);
        deepFd_ = ::open(deep_.c_str(), O_RDONLY | O_DIRECTORY);
    }
    ~LongPathTest() override {
        ::unlinkat(deepFd_, LongName().c_str(), AT_REMOVEDIR);
        ::unlinkat(deepFd_, LongName().c_str(), 0);
        ::close(deepFd_);
    }
    static std::string LongName() { return std::string(250, 'n') + ".htm"; }

    std::string deep_;
    int deepFd_ = -1;
};

TEST_F(LongPathTest, APageThatCannotBeOpenedEndsTheWalkWithReport1) {
    const int fd = ::openat(deepFd_, LongName().c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    WritePage("top/a/page.htm");
    const Finished run = RunConsole({tree.Path("top")});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "Error 1: Error: Load " + deep_ + "/" + LongName() + "\n");
    EXPECT_EQ(run.Out, ResultLines(tree.Path("top"), "new: 0 changed: 0 deleted: 0"));
    EXPECT_FALSE(tree.Exists("top/_dir.htm"));
    EXPECT_FALSE(tree.Exists("top/a/_dir.htm"));
}

TEST_F(LongPathTest, ASubDirectoryThatCannotBeEnteredIsSkipped) {
    ASSERT_EQ(::mkdirat(deepFd_, LongName().c_str(), 0755), 0);
    WritePage(deep_.substr(tree.Root().size() + 1) + "/a/page.htm");
    WritePage(deep_.substr(tree.Root().size() + 1) + "/z/page.htm");
    const Finished run = RunConsole({deep_});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Err, "");
    const IndexRows rows = ReadIndexRows(deep_ + "/_dir.htm");
    EXPECT_EQ(rows.SubDirs, (Names{deep_ + "/a/_dir.htm", deep_ + "/z/_dir.htm"}));
}

TEST_F(ConsoleTest, CtrlCStopsTheWalkAndTheBatchWithStatus130) {
    // Far more directories than the walk passes before the first index page appears.
    for (int group = 0; group < 20; ++group) {
        WritePage("one/g" + std::to_string(group) + "/p.htm");
        for (int leaf = 0; leaf < 25; ++leaf) {
            WritePage("one/g" + std::to_string(group) + "/l" + std::to_string(leaf) + "/p.htm");
        }
    }
    WritePage("two/p.htm");
    const Program program(io, "C=" + tree.Root(),
                          {"--console", tree.Path("one"), tree.Path("two")});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!tree.Exists("one/g9/l9/_dir.htm") && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    program.Interrupt();
    const Finished run = program.Wait();
    EXPECT_EQ(run.Status, 130) << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_TRUE(run.Out.starts_with("Sarnaby " + tree.Path("one") + "\n")) << run.Out;
    EXPECT_FALSE(tree.Exists("one/_dir.htm"));
    EXPECT_FALSE(tree.Exists("one/g0/_dir.htm"));
    EXPECT_FALSE(tree.Exists("two/_dir.htm"));
}

} // namespace
