// The console program hands a window run to the window program beside its real executable:
// a copy of the built program in a temporary tree, reached through a link as from /usr/bin,
// with a stand-in window program that records what it was given.
#include "support/ChildProgram.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using sarnaby::test::ChildProgram, sarnaby::test::TempTree;

namespace {

using Names = std::vector<std::string>;

// A display for the runs that want a window; the stand-in never connects to it, and no
// other window system is named.
const Names WithDisplay = {"DISPLAY=:99", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};
const Names WithoutDisplay = {"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};

class WindowStartTest : public ::testing::Test {
  protected:
    WindowStartTest() {
        tree.MakeDir("bin");
        tree.MakeDir("lib/sarnaby");
        std::filesystem::copy_file(SARNABY_EXE, tree.Path("lib/sarnaby/sarnaby"));
        EXPECT_EQ(::symlink("../lib/sarnaby/sarnaby", tree.Path("bin/sarnaby").c_str()), 0);
    }

    // The window program stand-in: writes its arguments, one a line, and ends with status 7.
    void InstallWindowStandIn() const {
        const std::string path = tree.WriteFile("lib/sarnaby/sarnaby-window",
                                                "#!/bin/sh\n"
                                                "printf '%s\\n' \"$@\" > \"$WINDOW_ARGS\"\n"
                                                "exit 7\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }

    int Run(const Names& args, Names env) const {
        Names command = {tree.Path("bin/sarnaby")};
        command.insert(command.end(), args.begin(), args.end());
        env.push_back("WINDOW_ARGS=" + tree.Path("window-args"));
        return ChildProgram(command, env, tree.Path("out"), tree.Path("err")).Wait();
    }

    TempTree tree;
};

TEST_F(WindowStartTest, TheWindowProgramBesideTheRealExecutableGetsTheArgumentsAndGivesTheStatus) {
    InstallWindowStandIn();
    EXPECT_EQ(Run({"one", "two words", "/S"}, WithDisplay), 7) << tree.ReadFile("err");
    EXPECT_EQ(tree.ReadFile("window-args"), "one\ntwo words\n/S\n");
}

TEST_F(WindowStartTest, AnOptionKeepsTheRunInTheConsole) {
    InstallWindowStandIn();
    EXPECT_EQ(Run({"--version"}, WithDisplay), 0);
    EXPECT_EQ(tree.ReadFile("out"), "Sarnaby 2.0.1\n");
    EXPECT_FALSE(tree.Exists("window-args"));
}

TEST_F(WindowStartTest, WithoutADisplayTheWindowProgramIsNotStarted) {
    InstallWindowStandIn();
    EXPECT_EQ(Run({}, WithoutDisplay), 2);
    EXPECT_NE(tree.ReadFile("err").find("sarnaby --console DIRECTORY"), std::string::npos)
        << tree.ReadFile("err");
    EXPECT_FALSE(tree.Exists("window-args"));
}

TEST_F(WindowStartTest, AMissingWindowProgramIsNamedWithTheReason) {
    EXPECT_EQ(Run({}, WithDisplay), 1);
    const std::string err = tree.ReadFile("err");
    const std::string window =
        std::filesystem::canonical(tree.Path("lib/sarnaby")).string() + "/sarnaby-window";
    EXPECT_NE(err.find(window + ": No such file or directory"), std::string::npos) << err;
    EXPECT_NE(err.find("--console"), std::string::npos) << err;
}

} // namespace
