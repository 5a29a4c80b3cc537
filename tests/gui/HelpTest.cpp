// The help file opened in the browser at the place asked for: F1 opens the topic of the window
// it is pressed in, and a browser that cannot open it is reported.
#include "desktop/window/Help.h"
#include "platform/ProgramDir.h"
#include "support/GuiTest.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QWidget>

using namespace sarnaby::desktop;
using sarnaby::platform::ProgramDirectory;
using sarnaby::test::CloseModal, sarnaby::test::GuiTest;

namespace {

using HelpTest = GuiTest;

// Each row checks two steps of one path: HelpPlaceOf picks the place from the window's object name
// alone, and HelpAddress turns that place into the anchor after the '#'. An empty or unknown name
// falls back to Topic1.
TEST(HelpPlaceTest, EachWindowHasItsTopicAndEachTopicItsAnchor) {
    const std::string help = "file://" + ProgramDirectory() + "/Sarnaby.html#";
    const struct {
        const char* windowName;
        HelpPlace place;
        const char* anchor;
    } cases[] = {
        {"mainWindow", HelpPlace::Topic1, "topic1"},
        {"optionsDialog", HelpPlace::Options, "options"},
        {"drivesDialog", HelpPlace::Drives, "drives"},
        {"cacheFolderDialog", HelpPlace::CacheFolder, "cachefolder"},
        {"resultDialog", HelpPlace::Result, "result"},
        {"aboutDialog", HelpPlace::About, "about"},
        {"", HelpPlace::Topic1, "topic1"}, // a window without a topic of its own
        {"someOtherWindow", HelpPlace::Topic1, "topic1"},
    };
    for (const auto& c : cases) {
        QWidget window;
        window.setObjectName(QLatin1String(c.windowName));
        EXPECT_EQ(HelpPlaceOf(window), c.place) << c.windowName;
        EXPECT_EQ(HelpAddress(c.place), help + c.anchor) << c.windowName;
    }
    // Contents is checked apart from the table because no window name in it leads there.
    EXPECT_EQ(HelpAddress(HelpPlace::Contents), help + "contents");
}

// Both kinds of opening are covered, by menu action and by button. F1 must be sent while the
// dialog is still open, so it is pressed inside OnModal, before CloseModal, and the handler is set
// before the trigger.
TEST_F(HelpTest, F1InEachDialogOpensItsOwnTopic) {
    UseOpener(0);
    StartProgram();
    const std::string help = "file://" + ProgramDirectory() + "/Sarnaby.html#";
    const std::pair<QAction*, const char*> items[] = {{Main().optionsAction, "options"},
                                                      {Main().drivesAction, "drives"},
                                                      {Main().aboutAction, "about"}};
    for (const auto& [item, topic] : items) {
        modals_.OnModal = [](QWidget& dialog) {
            QTest::keyClick(&dialog, Qt::Key_F1);
            CloseModal(dialog);
        };
        item->trigger();
        EXPECT_EQ(OpenedPath(), help + topic);
    }
    // The cache folder dialog opens from a button and not a QAction, so it does not fit the table
    // above.
    modals_.OnModal = [](QWidget& dialog) {
        QTest::keyClick(&dialog, Qt::Key_F1);
        CloseModal(dialog);
    };
    Main().cacheFolderButton->click();
    EXPECT_EQ(OpenedPath(), help + "cachefolder");
}

TEST_F(HelpTest, HelpThatCannotBeOpenedIsReported) {
    // The number is the opener's exit status, and it comes back twice in the report: with 2, the
    // line starts with "Error 2: " and ends with ": exit status 2".
    UseOpener(2);
    StartProgram();
    Main().helpContentsAction->trigger();
    // An ASSERT, since the lines below read Seen[0].
    ASSERT_EQ(modals_.Seen.size(), 1u);
    EXPECT_EQ(modals_.Seen[0].Title, "Error Error starting Browser ");
    const std::string help = "file://" + ProgramDirectory() + "/Sarnaby.html#contents";
    EXPECT_EQ(modals_.Seen[0].Lines,
              QStringList({QString::fromStdString("Error 2: " + tree_.Path("opener") + " " + help +
                                                  ": exit status 2")}));
}

} // namespace
