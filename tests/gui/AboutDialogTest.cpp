/*
 * Checks that the about dialog sets its caption anew on a second showing, and that the first one
 * fills in the version, the title and a 64 by 64 picture.
 */
#include "desktop/dialogs/AboutDialog.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace sarnaby::desktop;

namespace {

TEST(AboutDialogTest, EveryShowingSetsTheCaptionAndTheVersionFromTheMessageTable) {
    AboutDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Über Sarnaby"));
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Sarnaby Info");
    EXPECT_EQ(dialog.versionLabel->text(), "Version  2.0.1");
    EXPECT_EQ(dialog.titleLabel->text(), "Sarnaby");
    EXPECT_EQ(dialog.pictureLabel->pixmap().size(), QSize(64, 64));

    // A caption of the test's own shows whether the second showing really writes it again.
    dialog.setWindowTitle("changed");
    dialog.okButton->click();
    EXPECT_FALSE(dialog.isVisible());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Sarnaby Info");
}

} // namespace
