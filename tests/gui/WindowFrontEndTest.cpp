/*
 * Checks that an error box is at least as wide as its title needs, measuring both while the box is
 * open and comparing them after ShowErrorReport has returned.
 */
#include "desktop/window/WindowFrontEnd.h"
#include "support/GuiTest.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

using namespace sarnaby::desktop;
using sarnaby::test::CloseModal, sarnaby::test::GuiTest;

namespace {

using WindowFrontEndTest = GuiTest;

TEST_F(WindowFrontEndTest, AnErrorReportIsWideEnoughForItsWholeCaption) {
    // Wider than the box would be for its text alone, narrower than the screen.
    const std::string caption =
        "Error Error starting Browser  No assoziation to HTM file, /home/user/web/_dir.htm";
    int boxWidth = 0;
    int captionWidth = 0;
    // Setting a handler turns off the watcher's automatic closing, so it has to close the box
    // itself once it has measured.
    modals_.OnModal = [&](QWidget& box) {
        QFont titleFont = box.font();
        titleFont.setBold(true);
        captionWidth = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle());
        boxWidth = box.width();
        CloseModal(box);
    };
    WindowFrontEnd frontEnd;
    frontEnd.ShowErrorReport(caption, "Error ");
    ASSERT_EQ(modals_.Seen.size(), 1u);
    EXPECT_EQ(modals_.Seen[0].Title.toStdString(), caption);
    // With a caption width of 0 the next comparison would hold for a box of any width.
    EXPECT_GT(captionWidth, 0);
    EXPECT_GE(boxWidth, captionWidth);
    EXPECT_LE(boxWidth, QGuiApplication::primaryScreen()->availableGeometry().width());
}

} // namespace
