#include "desktop/widgets/DirectoryControls.h"
#include "support/GuiTest.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace sarnaby::desktop;
using sarnaby::test::CloseModal, sarnaby::test::GuiTest, sarnaby::test::SeenModal,
    sarnaby::test::WaitUntil;

namespace {

class MainWindowRunTest : public GuiTest {
  protected:
    MainWindowRunTest() {
        tree_.WriteFile("c/web/a.htm", "<html><title>Alpha</title></html>\n");
        tree_.WriteFile("c/web/docs/b.htm", "<html><title>Beta</title></html>\n");
        web_ = tree_.Path("c/web");
    }

    // Starts the program with the current-directory scope on the web tree.
    void StartOnWeb() {
        StartProgram();
        Main().currentDirectoryButton->setChecked(true);
        Main().directoryList->OpenDirectory(web_);
    }

    // Runs Action once the search has begun (a batch run: once it is due): at the walk's first
    // look at pending events.
    void DuringRun(const std::function<void()>& Action) { QTimer::singleShot(0, &Main(), Action); }

    std::vector<SeenModal> Results() const { return modals_.SeenNamed("resultDialog"); }

    // Answers a question with Button, and closes every other dialog.
    static std::function<void(QWidget&)> Answer(QMessageBox::StandardButton Button) {
        return [Button](QWidget& window) {
            if (auto* box = qobject_cast<QMessageBox*>(&window)) {
                box->button(Button)->click();
            } else {
                CloseModal(window);
            }
        };
    }

    std::string web_;
};

TEST_F(MainWindowRunTest, StartIndexesTheCheckedDirectoryAndShowsTheResult) {
    StartOnWeb();
    Main().startButton->click();
    ASSERT_EQ(Results().size(), 1u);
    EXPECT_EQ(Results()[0].Lines, QStringList({QString::fromStdString(web_), "", "2", "0", "0"}));
    EXPECT_TRUE(tree_.Exists("c/web/_dir.htm"));
    EXPECT_TRUE(tree_.Exists("c/web/docs/_dir.htm"));
    EXPECT_EQ(Main().foundCountLabel->text(), "2");
    EXPECT_EQ(Main().searchPathLabel->text().toStdString(), web_);
    EXPECT_EQ(Main().stopOrEndButton->text(), "&End");

    // The second search finds the same pages, rewrites none, and the count starts again from 0.
    Main().startButton->click();
    ASSERT_EQ(Results().size(), 2u);
    EXPECT_EQ(Results()[1].Lines.mid(2), QStringList({"0", "0", "0"}));
    EXPECT_EQ(Main().foundCountLabel->text(), "4"); // the two index pages are met too
}

// A user's own index page below the top is a note in the result, not an error report.
TEST_F(MainWindowRunTest, AUsersOwnIndexPageIsANoteInTheResult) {
    const std::string keptNote =
        " was not written by Sarnaby and is kept; its directory is not indexed";
    tree_.WriteFile("c/web/docs/_dir.htm", "<html><title>Mine</title></html>\n");
    StartOnWeb();
    Main().startButton->click();
    ASSERT_EQ(modals_.Seen.size(), 1u);
    ASSERT_EQ(Results().size(), 1u);
    EXPECT_EQ(
        Results()[0].Lines,
        QStringList({QString::fromStdString(web_),
                     QString::fromStdString(web_ + "/docs/_dir.htm" + keptNote), "1", "0", "0"}));
    EXPECT_EQ(tree_.ReadFile("c/web/docs/_dir.htm"), "<html><title>Mine</title></html>\n");

    Main().startButton->click(); // the note went with its result
    ASSERT_EQ(Results().size(), 2u);
    EXPECT_EQ(Results()[1].Lines.mid(1, 2),
              QStringList({QString::fromStdString(web_ + "/docs/_dir.htm" + keptNote), "0"}));
}

TEST_F(MainWindowRunTest, WhileARunGoesOnlyStopAndTheHelpItemsStayUsable) {
    StartOnWeb();
    QStringList seenDuring;
    DuringRun([&] {
        MainWindow& w = Main();
        seenDuring << w.stopOrEndButton->text() << w.searchHeadingLabel->text();
        EXPECT_TRUE(w.Running());
        EXPECT_FALSE(w.startButton->isEnabled());
        EXPECT_FALSE(w.scopeGroup->isEnabled());
        EXPECT_FALSE(w.optionsAction->isEnabled());
        EXPECT_FALSE(w.drivesAction->isEnabled());
        EXPECT_TRUE(w.stopOrEndButton->isEnabled());
        EXPECT_TRUE(w.aboutAction->isEnabled());
        w.startRun(); // a second start is held off
    });
    Main().startButton->click();
    EXPECT_EQ(seenDuring, QStringList({"St&op", "Search:"}));
    EXPECT_EQ(Results().size(), 1u);
    EXPECT_TRUE(Main().startButton->isEnabled());
    EXPECT_TRUE(Main().scopeGroup->isEnabled());
    EXPECT_TRUE(Main().optionsAction->isEnabled());
}

TEST_F(MainWindowRunTest, StopAndEscEndTheWalkAtTheNextDirectory) {
    const std::function<void(MainWindow&)> stops[] = {
        [](MainWindow& w) { w.stopOrEndButton->click(); },
        [](MainWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); },
    };
    for (const auto& stop : stops) {
        StartOnWeb();
        modals_.Seen.clear();
        DuringRun([&] { stop(Main()); });
        Main().startButton->click();
        ASSERT_EQ(Results().size(), 1u);
        EXPECT_EQ(Results()[0].Lines[0].toStdString(), web_);
        EXPECT_FALSE(tree_.Exists("c/web/_dir.htm"));
        EXPECT_TRUE(Main().isVisible());
        EXPECT_EQ(Main().stopOrEndButton->text(), "&End");
    }
    EXPECT_EQ(StoredSettings().find("\"Sort\""), std::string::npos);
}

TEST_F(MainWindowRunTest, CloseBoxDuringARunStopsItThenClosesWithoutSaving) {
    StartOnWeb();
    DuringRun([&] { EXPECT_FALSE(Main().close()); });
    Main().startButton->click();
    EXPECT_FALSE(Main().isVisible());
    EXPECT_TRUE(Results().empty());
    EXPECT_FALSE(tree_.Exists("c/web/_dir.htm"));
    EXPECT_EQ(StoredSettings().find("\"Sort\""), std::string::npos);
}

TEST_F(MainWindowRunTest, EndItemDuringARunStopsItThenSavesAndCloses) {
    StartOnWeb();
    DuringRun([&] { Main().endAction->trigger(); });
    Main().startButton->click();
    EXPECT_FALSE(Main().isVisible());
    EXPECT_NE(StoredSettings().find("\"DefaultDir\"=dword:00000003"), std::string::npos);
}

TEST_F(MainWindowRunTest, ASelectedDriveThatCannotBeEnteredIsReportedAsFailure50) {
    StoreSettings("\"Drives\"=\"E,\"");
    StartProgram();
    Main().allDrivesButton->setChecked(true);
    Main().startButton->click();
    const std::vector<SeenModal> errors = modals_.SeenNamed("");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].Title, "Error 50");
    EXPECT_EQ(errors[0].Lines,
              QStringList({QString::fromStdString("Error " + tree_.Path("missing") +
                                                  ": No such file or directory")}));
    EXPECT_TRUE(Results().empty());
    EXPECT_EQ(Main().stopOrEndButton->text(), "&End");
}

TEST_F(MainWindowRunTest, BatchEndingInSlashSIndexesEachParameterAndStaysOpen) {
    QStringList headingsDuring;
    modals_.OnModal = [&](QWidget& dialog) {
        headingsDuring << Main().searchHeadingLabel->text() + " " + Main().stopOrEndButton->text();
        CloseModal(dialog);
    };
    const std::string missing = tree_.Path("c/nothing");
    StartProgram({web_, missing, "/S"});
    ASSERT_TRUE(WaitUntil([&] { return Results().size() == 2 && !Main().Running(); }));
    EXPECT_EQ(Results()[0].Lines, QStringList({QString::fromStdString(web_), "", "2", "0", "0"}));
    EXPECT_EQ(Results()[1].Lines[0].toStdString(), missing);
    EXPECT_EQ(Results()[1].Lines[1], "Directory does not exist");
    EXPECT_EQ(headingsDuring, QStringList({"Search Batch: St&op", "Search Batch: St&op"}));
    EXPECT_TRUE(Main().isVisible());
    EXPECT_EQ(Main().searchHeadingLabel->text(), "Search:");
    EXPECT_EQ(Main().stopOrEndButton->text(), "&End");
    EXPECT_EQ(Main().foundCountLabel->text(), "0");
    EXPECT_EQ(StoredSettings().find("\"Sort\""), std::string::npos);
}

TEST_F(MainWindowRunTest, BatchWithoutSlashSAtTheEndStoresTheSettingsAndCloses) {
    StartProgram({"/S", web_});
    ASSERT_TRUE(WaitUntil([&] { return !Main().isVisible(); }));
    EXPECT_EQ(Results().size(), 1u);
    EXPECT_TRUE(tree_.Exists("c/web/_dir.htm"));
    EXPECT_NE(StoredSettings().find("\"Sort\"=dword:00000001"), std::string::npos);
}

TEST_F(MainWindowRunTest, CloseBoxDuringABatchRunIndexesNoFurtherParameter) {
    tree_.WriteFile("c/other/c.htm", "<html><title>Gamma</title></html>\n");
    program_ =
        std::make_unique<DesktopProgram>(std::vector<std::string>{web_, tree_.Path("c/other")});
    program_->Start();
    DuringRun([&] { Main().close(); });
    ASSERT_TRUE(WaitUntil([&] { return !Main().isVisible(); }));
    EXPECT_TRUE(Results().empty());
    EXPECT_FALSE(tree_.Exists("c/other/_dir.htm"));
    EXPECT_EQ(StoredSettings().find("\"Sort\""), std::string::npos);
}

TEST_F(MainWindowRunTest, StartBrowserWithoutAnIndexSaysTheFileDoesNotExist) {
    UseOpener(0);
    StartOnWeb();
    Main().startBrowserButton->click();
    ASSERT_EQ(modals_.Seen.size(), 1u);
    EXPECT_EQ(modals_.Seen[0].Lines, QStringList({"File \"_dir.htm\" does not exist "}));
    EXPECT_EQ(OpenedPath(), "");
}

TEST_F(MainWindowRunTest, StartBrowserHandsTheIndexToTheShellAndReportsItsFailures) {
    struct Case {
        int Exit;
        const char* Title; // empty: nothing is shown
        const char* Text;  // followed by the command and why it failed
    };
    const Case cases[] = {
        {0, "", ""},
        {3, "Error Error starting Browser  No assoziation to HTM file", "Error "},
        {2, "Error Error starting Browser ", "Error 2: "},
        {1, "Error Error starting Browser ", "Error 32: "},
    };
    tree_.WriteFile("c/web/_dir.htm", "index");
    for (const Case& c : cases) {
        UseOpener(c.Exit);
        StartOnWeb();
        modals_.Seen.clear();
        Main().startBrowserButton->click();
        EXPECT_EQ(OpenedPath(), web_ + "/_dir.htm");
        if (*c.Title == '\0') {
            EXPECT_TRUE(modals_.Seen.empty()) << c.Exit;
        } else {
            ASSERT_EQ(modals_.Seen.size(), 1u) << c.Exit;
            EXPECT_EQ(modals_.Seen[0].Title, c.Title);
            const std::string command = tree_.Path("opener") + " " + web_ + "/_dir.htm";
            EXPECT_EQ(modals_.Seen[0].Lines,
                      QStringList({QString::fromStdString(c.Text + command + ": exit status " +
                                                          std::to_string(c.Exit))}));
        }
    }
}

TEST_F(MainWindowRunTest, RemoveIndexPagesAsksWithTheScopeAndCountThenShowsTheResult) {
    StartOnWeb();
    Main().startButton->click();
    const std::string own = "<HTML>\r\n<TITLE>Mine</TITLE>\r\n</HTML>\r\n";
    tree_.WriteFile("c/web/docs/mine/_dir.htm", own);
    Main().directoryList->OpenDirectory(web_);

    // Answered "No" first: nothing goes.
    modals_.OnModal = Answer(QMessageBox::No);
    Main().removeIndexPagesAction->trigger();
    ASSERT_EQ(modals_.Seen.size(), 2u);
    EXPECT_TRUE(modals_.Seen[1].Lines.join(" ").contains(QString::fromStdString(web_) + "?"));
    EXPECT_TRUE(modals_.Seen[1].Lines.join(" ").contains("Index pages to delete: 2."));
    EXPECT_TRUE(tree_.Exists("c/web/_dir.htm"));

    modals_.OnModal = Answer(QMessageBox::Yes);
    Main().removeIndexPagesAction->trigger();
    ASSERT_EQ(Results().size(), 2u);
    EXPECT_EQ(Results()[1].Lines, QStringList({QString::fromStdString(web_), "", "0", "0", "2"}));
    EXPECT_FALSE(tree_.Exists("c/web/_dir.htm"));
    EXPECT_FALSE(tree_.Exists("c/web/docs/_dir.htm"));
    EXPECT_EQ(tree_.ReadFile("c/web/docs/mine/_dir.htm"), own);
    EXPECT_EQ(Main().stopOrEndButton->text(), "&End");
}

// The question fills the scope and the count in one go: a '%2' in a directory's name is not
// taken for the place of the count.
TEST_F(MainWindowRunTest, RemoveIndexPagesAsksWithTheScopeAsItIsNamed) {
    StartProgram();
    tree_.MakeDir("c/web/100%2");
    const std::string dir = tree_.Path("c/web/100%2");
    Main().currentDirectoryButton->setChecked(true);
    Main().directoryList->OpenDirectory(dir);
    modals_.OnModal = [](QWidget& window) {
        if (auto* box = qobject_cast<QMessageBox*>(&window)) {
            box->button(QMessageBox::No)->click();
        } else {
            CloseModal(window);
        }
    };
    Main().removeIndexPagesAction->trigger();
    ASSERT_EQ(modals_.Seen.size(), 1u);
    const QString question = modals_.Seen[0].Lines.join(" ");
    EXPECT_TRUE(question.contains(QString::fromStdString(dir) + "?")) << question.toStdString();
    EXPECT_TRUE(question.contains("Index pages to delete: 0.")) << question.toStdString();
}

// With the setting OutputDir the window writes into that folder and nothing into the tree;
// Start Browser opens its top page, and the removal takes the pages from there.
TEST_F(MainWindowRunTest, WithAnOutputFolderTheRunStartBrowserAndRemovalUseIt) {
    const std::string out = tree_.Path("index");
    StoreSettings("\"OutputDir\"=\"" + out + "\"");
    UseOpener(0);
    StartOnWeb();
    Main().startButton->click();
    ASSERT_EQ(Results().size(), 1u);
    EXPECT_EQ(Results()[0].Lines, QStringList({QString::fromStdString(web_), "", "2", "0", "0"}));
    EXPECT_FALSE(tree_.Exists("c/web/_dir.htm"));
    EXPECT_TRUE(tree_.Exists("index/web/_dir.htm"));
    EXPECT_TRUE(tree_.Exists("index/web/docs/_dir.htm"));
    EXPECT_TRUE(tree_.Exists("index/_dir.htm"));

    Main().startBrowserButton->click();
    EXPECT_EQ(OpenedPath(), out + "/_dir.htm");

    modals_.OnModal = Answer(QMessageBox::Yes);
    Main().removeIndexPagesAction->trigger();
    ASSERT_EQ(Results().size(), 2u);
    EXPECT_EQ(Results()[1].Lines, QStringList({QString::fromStdString(web_), "", "0", "0", "2"}));
    EXPECT_FALSE(tree_.Exists("index/web"));
    EXPECT_TRUE(tree_.Exists("c/web/a.htm"));
}

// A folder of the user's is refused before anything is written.
TEST_F(MainWindowRunTest, AnOutputFolderOfTheUsersIsRefusedWithAReport) {
    tree_.WriteFile("mine/notes.txt", "mine");
    StoreSettings("\"OutputDir\"=\"" + tree_.Path("mine") + "\"");
    StartOnWeb();
    Main().startButton->click();
    EXPECT_TRUE(Results().empty());
    ASSERT_EQ(modals_.Seen.size(), 1u);
    EXPECT_EQ(modals_.Seen[0].Title, "Error 70");
    EXPECT_FALSE(tree_.Exists("c/web/_dir.htm"));
    EXPECT_FALSE(tree_.Exists("mine/.sarnaby-output"));
}

} // namespace
