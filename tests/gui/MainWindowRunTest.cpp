#include "desktop/dialogs/OptionsDialog.h"
#include "desktop/widgets/DirectoryControls.h"
#include "index/OldIndexPage.h"
#include "settings/Settings.h"
#include "support/GuiTest.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <optional>

using namespace sarnaby::desktop;
using sarnaby::base::PageStyle;
using sarnaby::index::LookOfIndexPage;
using sarnaby::settings::AddNoAskFolder, sarnaby::settings::ClassicStyle,
    sarnaby::settings::SetStyle;
using sarnaby::test::CloseModal, sarnaby::test::GuiTest, sarnaby::test::SeenModal,
    sarnaby::test::WaitUntil;

namespace {

class MainWindowRunTest : public GuiTest {
  protected:
    MainWindowRunTest() : web_(WriteWebTree("docs")) {}

    // Starts the program with the current-directory scope on the web tree.
    void StartOnWeb() { StartOnDirectory(web_); }

    // Runs Action once the search has begun (a batch run: once it is due): at the walk's first
    // look at pending events.
    void DuringRun(const std::function<void()>& Action) { QTimer::singleShot(0, &Main(), Action); }

    std::vector<SeenModal> Results() const { return modals_.SeenNamed("resultDialog"); }
    std::vector<SeenModal> Questions() const { return modals_.SeenNamed("startQuestion"); }

    // Answers the question before Start with Button, the box "Do not ask again" ticked as
    // NoAskAgain says; closes every other modal window.
    void AnswerStartQuestion(QMessageBox::StandardButton Button, bool NoAskAgain = false) {
        modals_.OnModal = [Button, NoAskAgain](QWidget& window) {
            auto* box = qobject_cast<QMessageBox*>(&window);
            if (box == nullptr || box->objectName() != "startQuestion") {
                CloseModal(window);
                return;
            }
            box->checkBox()->setChecked(NoAskAgain);
            box->button(Button)->click();
        };
    }

    std::optional<PageStyle> StyleOf(const std::string& Dir) const {
        return LookOfIndexPage(Dir).Style;
    }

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

// Each tree keeps the style of its pages; the Options dialog gives its own only to a tree that
// has no page of ours yet, or, for one run, to every tree when its box says so. Start asks
// before it changes a tree's style, and a rerun that only follows the pages asks nothing.
TEST_F(MainWindowRunTest, ATreeKeepsItsStyleAndStartAsksBeforeItChangesIt) {
    StoreSettings("\"Style\"=dword:00000001");
    StartOnWeb();
    AnswerStartQuestion(QMessageBox::No);
    Main().startButton->click();
    EXPECT_TRUE(Questions().empty()) << "two new pages are not worth a question";
    ASSERT_EQ(StyleOf(web_), PageStyle::Modern);

    SetStyle(ClassicStyle);
    Main().startButton->click();
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(StyleOf(web_), PageStyle::Modern) << "the tree kept its own style";
    EXPECT_EQ(StyleOf(web_ + "/docs"), PageStyle::Modern);

    QCheckBox* applyToIndexed = program_->Dialogs().optionsDialog->applyToIndexedCheckBox;
    applyToIndexed->setChecked(true);
    Main().startButton->click();
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions()[0].Lines.join(" ").toStdString(),
              "Index " + web_ + ": 1 tree from modern to classic.");
    EXPECT_EQ(StyleOf(web_), PageStyle::Modern) << "answered No: nothing written";
    EXPECT_EQ(Results().size(), 2u);
    EXPECT_TRUE(applyToIndexed->isChecked()) << "no run took it";

    AnswerStartQuestion(QMessageBox::Yes);
    Main().startButton->click();
    EXPECT_EQ(Questions().size(), 2u);
    EXPECT_EQ(StyleOf(web_), PageStyle::Classic);
    EXPECT_EQ(StyleOf(web_ + "/docs"), PageStyle::Classic);
    EXPECT_FALSE(applyToIndexed->isChecked()) << "for one run";
    EXPECT_EQ(Results().size(), 3u);

    Main().startButton->click(); // the plain rerun
    EXPECT_EQ(Questions().size(), 2u);
    EXPECT_EQ(StyleOf(web_), PageStyle::Classic);
    SetStyle(ClassicStyle);
}

// A folder that holds trees indexed before is walked as one tree: a tree inside it whose pages
// would change their look is counted in the question (the classic one keeps its look). The
// rust tree's top page, of a directory without pages, would go.
TEST_F(MainWindowRunTest, StartCountsTheTreesInsideTheFolderWhoseLookWouldChange) {
    tree_.WriteFile("c/home/rust/std/a.htm", "<title>A</title>\n");
    tree_.WriteFile("c/home/py/b.htm", "<title>B</title>\n");
    StoreSettings("\"Style\"=dword:00000001");
    StartOnDirectory(tree_.Path("c/home/rust"));
    AnswerStartQuestion(QMessageBox::No);
    Main().startButton->click();
    SetStyle(ClassicStyle);
    Main().directoryList->OpenDirectory(tree_.Path("c/home/py"));
    Main().startButton->click();
    ASSERT_EQ(StyleOf(tree_.Path("c/home/rust/std")), PageStyle::Modern);
    ASSERT_EQ(StyleOf(tree_.Path("c/home/py")), PageStyle::Classic);
    EXPECT_TRUE(Questions().empty());

    Main().directoryList->OpenDirectory(tree_.Path("c/home"));
    Main().startButton->click();
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions()[0].Lines.join(" ").toStdString(),
              "Index " + tree_.Path("c/home") +
                  ": 1 new index page, 1 deleted, 1 tree from modern to classic.");
    EXPECT_EQ(StyleOf(tree_.Path("c/home/rust/std")), PageStyle::Modern);
    EXPECT_FALSE(tree_.Exists("c/home/_dir.htm"));
}

// Deleting pages of ours and writing into many new directories are worth a question; "Do not
// ask again" is stored at once, and the folder is not asked about again.
TEST_F(MainWindowRunTest, StartAsksBeforeItDeletesOrWritesIntoManyNewDirectories) {
    for (int i = 0; i < 10; ++i) {
        tree_.WriteFile("c/web/many/" + std::to_string(i) + "/p.htm", "<title>P</title>\n");
    }
    StartOnWeb();
    AnswerStartQuestion(QMessageBox::Yes);
    Main().startButton->click();
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions()[0].Lines.join(" ").toStdString(),
              "Index " + web_ + ": 12 new index pages.");
    EXPECT_TRUE(tree_.Exists("c/web/many/9/_dir.htm"));

    std::filesystem::remove(tree_.Path("c/web/many/9/p.htm"));
    AnswerStartQuestion(QMessageBox::No, true);
    Main().startButton->click();
    ASSERT_EQ(Questions().size(), 2u);
    EXPECT_EQ(Questions()[1].Lines.join(" ").toStdString(), "Index " + web_ + ": 1 deleted.");
    EXPECT_TRUE(tree_.Exists("c/web/many/9/_dir.htm"));
    EXPECT_NE(StoredSettings().find("\"NoAskFolders\"=hex(7):"), std::string::npos)
        << "written at once";

    Main().startButton->click();
    EXPECT_EQ(Questions().size(), 2u) << "not asked again";
    EXPECT_FALSE(tree_.Exists("c/web/many/9/_dir.htm"));
}

// The Stop of the dry run before the question ends Start: nothing is written or shown.
TEST_F(MainWindowRunTest, StopDuringTheDryRunEndsStartWithoutWriting) {
    StartOnWeb();
    DuringRun([&] { Main().stopOrEndButton->click(); });
    Main().startButton->click();
    EXPECT_TRUE(Results().empty());
    EXPECT_TRUE(Questions().empty());
    EXPECT_FALSE(tree_.Exists("c/web/_dir.htm"));
    EXPECT_EQ(Main().stopOrEndButton->text(), "&End");
}

// A batch from the command line never asks, even where a run of the window would.
TEST_F(MainWindowRunTest, ABatchNeverAsks) {
    for (int i = 0; i < 11; ++i) {
        tree_.WriteFile("c/web/many/" + std::to_string(i) + "/p.htm", "<title>P</title>\n");
    }
    StartProgram({web_, "/S"});
    ASSERT_TRUE(WaitUntil([&] { return Results().size() == 1 && !Main().Running(); }));
    EXPECT_TRUE(Questions().empty());
    EXPECT_TRUE(tree_.Exists("c/web/many/10/_dir.htm"));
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
        // Not asked about: the Stop reaches the run that writes, not the dry run before it.
        ASSERT_FALSE(AddNoAskFolder(web_).has_value());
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

// The window answers among the pages of a directory, however many: the Stop lets that
// directory's page be written, and no page of a directory left unfinished. The walk enters
// a-large last, so no look at a directory follows its pages.
TEST_F(MainWindowRunTest, StopAmongThePagesOfALargeDirectoryEndsTheRunOnceItIsDone) {
    const std::string large = WriteLargeDirectory("c/web/a-large");
    StartOnWeb();
    ASSERT_FALSE(AddNoAskFolder(web_).has_value());
    bool stopped = false;
    WhenTakingPagesOf(large, [&] {
        EXPECT_TRUE(Main().Running());
        Main().stopOrEndButton->click();
        stopped = true;
    });
    Main().startButton->click();
    EXPECT_TRUE(stopped);
    EXPECT_NE(tree_.ReadFile("c/web/a-large/_dir.htm").find("Page 2999"), std::string::npos);
    EXPECT_TRUE(tree_.Exists("c/web/docs/_dir.htm"));
    EXPECT_FALSE(tree_.Exists("c/web/_dir.htm"));
    EXPECT_EQ(Main().stopOrEndButton->text(), "&End");
    EXPECT_TRUE(Main().isVisible());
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
