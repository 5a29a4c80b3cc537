#include "settings/Settings.h"
#include "support/GuiTest.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

using namespace sarnaby::desktop;
using sarnaby::settings::SetStyleSheet;
using sarnaby::test::GuiTest, sarnaby::test::WaitUntil;

namespace {

class MainWindowWatchTest : public GuiTest {
  protected:
    MainWindowWatchTest() : web_(WriteWebTree("std")) {}
    ~MainWindowWatchTest() override { SetStyleSheet(""); } // as the program read it

    // Starts the program on the web tree and Start with "Keep index pages current".
    void WatchWeb() {
        StartOnDirectory(web_);
        Main().keepCurrentCheckBox->setChecked(true);
        Main().startButton->click();
    }

    QString Status() const { return Main().statusBar()->currentMessage(); }

    // True when the index page of Dir (relative) lists Title.
    bool Lists(const std::string& Dir, const std::string& Title) const {
        return tree_.ReadFile(Dir + "/_dir.htm").find(Title) != std::string::npos;
    }

    std::string web_;
};

// Between rounds the window is at rest: Start and the options can be used, and the exit
// button stops the watch.
TEST_F(MainWindowWatchTest, AfterStartTheWindowWatchesAndARoundFollowsAChangedPage) {
    WatchWeb();
    ASSERT_TRUE(Main().Watching());
    EXPECT_EQ(Status(), "Watching 2 directories");
    EXPECT_FALSE(Main().Running());
    EXPECT_TRUE(Main().startButton->isEnabled());
    EXPECT_EQ(Main().stopOrEndButton->text(), "St&op");

    tree_.WriteFile("c/web/std/b.htm", "<html><title>Beta again</title></html>\n");
    ASSERT_TRUE(WaitUntil([&] { return Lists("c/web/std", "Beta again"); }));
    ASSERT_TRUE(WaitUntil([&] { return !Main().Running(); }));
    EXPECT_TRUE(QRegularExpression(
                    "^Watching 2 directories \u00B7 updated \\d\\d:\\d\\d:\\d\\d std/_dir.htm$")
                    .match(Status())
                    .hasMatch())
        << Status().toStdString();
    EXPECT_EQ(modals_.SeenNamed("resultDialog").size(), 1u) << "a round shows no result";

    // Each round shows the first page it wrote.
    tree_.WriteFile("c/web/a.htm", "<html><title>Alpha again</title></html>\n");
    ASSERT_TRUE(WaitUntil([&] { return Lists("c/web", "Alpha again"); }));
    ASSERT_TRUE(WaitUntil([&] { return !Main().Running(); }));
    EXPECT_TRUE(Status().endsWith(" _dir.htm") && !Status().endsWith("std/_dir.htm"))
        << Status().toStdString();

    Main().stopOrEndButton->click();
    EXPECT_FALSE(Main().Watching());
    EXPECT_EQ(Status(), "Watch stopped");
    EXPECT_EQ(Main().stopOrEndButton->text(), "&End");
}

// Every command that runs or ends stops the watch first; without a system tray, the close box
// too (with one, it asks whether to keep watching there).
TEST_F(MainWindowWatchTest, TheCommandsThatRunOrEndStopTheWatchFirst) {
    const std::pair<const char*, std::function<void(MainWindow&)>> commands[] = {
        {"Stop", [](MainWindow& w) { w.stopOrEndButton->click(); }},
        {"the box", [](MainWindow& w) { w.keepCurrentCheckBox->setChecked(false); }},
        {"Remove index pages", [](MainWindow& w) { w.removeIndexPagesAction->trigger(); }},
        {"End", [](MainWindow& w) { w.endAction->trigger(); }},
        {"the close box", [](MainWindow& w) { w.close(); }},
    };
    for (const auto& [name, command] : commands) {
        WatchWeb();
        ASSERT_TRUE(Main().Watching()) << name;
        command(Main());
        EXPECT_FALSE(Main().Watching()) << name;
        EXPECT_EQ(Main().trayIcon, nullptr) << name;
    }
}

TEST_F(MainWindowWatchTest, UncheckingTheBoxStopsTheWatchAndNoRoundFollows) {
    WatchWeb();
    ASSERT_TRUE(Main().Watching());
    Main().keepCurrentCheckBox->setChecked(false);
    EXPECT_FALSE(Main().Watching());
    tree_.WriteFile("c/web/a.htm", "<html><title>Alpha again</title></html>\n");
    EXPECT_FALSE(WaitUntil([&] { return Lists("c/web", "Alpha again"); }, 3000));
    EXPECT_FALSE(Main().Running());
}

// A round's report is a note in the status line, never a box that waits for the user.
TEST_F(MainWindowWatchTest, ARoundsReportIsANoteInTheStatusLine) {
    const std::string sheet = tree_.WriteFile("style/site.css", "body { color: black; }\n");
    StoreSettings("\"StyleSheet\"=\"" + sheet + "\"");
    WatchWeb();
    ASSERT_TRUE(Main().Watching());
    const std::size_t modalsBefore = modals_.Seen.size();
    std::filesystem::remove(sheet);
    tree_.WriteFile("c/web/a.htm", "<html><title>Alpha again</title></html>\n");
    ASSERT_TRUE(WaitUntil([&] { return Main().statusBar()->toolTip().contains("Error 67"); }))
        << Status().toStdString();
    EXPECT_TRUE(Status().startsWith(
        QString::fromStdString("Watching 3 directories \u00B7 " + // the style sheet's too
                               web_ + ": indexing failed")))
        << Status().toStdString();
    EXPECT_EQ(modals_.Seen.size(), modalsBefore);
    EXPECT_TRUE(Main().Watching()) << "the tree is retried";
}

// A round over a directory of many pages lets input through among them. Stop there ends the
// round once that directory is done, and the watch; a Start is held off, as in every run, and
// the round goes on.
TEST_F(MainWindowWatchTest, DuringARoundStopEndsItAndTheWatchAndStartIsHeldOff) {
    const std::string large = WriteLargeDirectory("c/web/large");
    for (const bool stop : {true, false}) {
        tree_.WriteFile("c/web/a.htm", "<html><title>Alpha</title></html>\n");
        WatchWeb();
        ASSERT_TRUE(Main().Watching());
        const std::size_t results = modals_.SeenNamed("resultDialog").size();
        bool acted = false;
        WhenTakingPagesOf(large, [&] {
            EXPECT_TRUE(Main().Running());
            if (stop) {
                Main().stopOrEndButton->click();
            } else {
                Main().startRun();
            }
            acted = true;
        });
        const std::string changed = stop ? "Changed before Stop" : "Changed before Start";
        tree_.WriteFile("c/web/large/p1.htm", "<html><title>" + changed + "</title></html>\n");
        tree_.WriteFile("c/web/a.htm", "<html><title>Alpha again</title></html>\n");
        ASSERT_TRUE(WaitUntil([&] { return Lists("c/web/large", changed); })) << stop;
        ASSERT_TRUE(WaitUntil([&] { return !Main().Running(); })) << stop;
        EXPECT_TRUE(acted) << stop;
        EXPECT_EQ(Lists("c/web", "Alpha again"), !stop) << stop;
        EXPECT_EQ(WaitUntil([&] { return !Main().Watching(); }, stop ? 15000 : 500), stop) << stop;
        EXPECT_EQ(modals_.SeenNamed("resultDialog").size(), results) << "no other run began";
        Main().keepCurrentCheckBox->setChecked(false);
    }
}

// Stop, or the box unchecked, during the first run ends it and watches nothing.
TEST_F(MainWindowWatchTest, StopDuringTheFirstRunEndsItWithoutAWatch) {
    StartOnDirectory(web_);
    Main().keepCurrentCheckBox->setChecked(true);
    // Past the dry run, whose Stop would end Start: the first run stops.
    ASSERT_FALSE(sarnaby::settings::AddNoAskFolder(web_).has_value());
    QTimer::singleShot(0, &Main(), [&] { Main().stopOrEndButton->click(); });
    Main().startButton->click();
    EXPECT_FALSE(Main().Watching());
    EXPECT_FALSE(tree_.Exists("c/web/_dir.htm"));
    EXPECT_EQ(Main().stopOrEndButton->text(), "&End");
}

TEST_F(MainWindowWatchTest, TheBoxShowsTheStoredWatchSettingAndEndStoresIt) {
    StoreSettings("\"Watch\"=dword:00000001");
    StartProgram();
    EXPECT_TRUE(Main().keepCurrentCheckBox->isChecked());
    Main().keepCurrentCheckBox->setChecked(false);
    Main().saveAndEnd();
    EXPECT_NE(StoredSettings().find("\"Watch\"=dword:00000000"), std::string::npos);
}

} // namespace
