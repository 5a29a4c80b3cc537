/*
 * Checks which directory the cache folder dialog stores: the one open in its list when OK is
 * clicked, and none on Cancel. Each test starts from a known setting, so that a change or its
 * absence shows.
 */
#include "desktop/dialogs/CacheFolderDialog.h"
#include "base/Messages.h"
#include "desktop/widgets/DirectoryControls.h"
#include "settings/Settings.h"
#include "support/TempTree.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>

using namespace sarnaby::desktop;
using sarnaby::settings::CurrentSettings, sarnaby::settings::SetManualCacheDir;
using sarnaby::test::TempTree;

namespace {

class CacheFolderDialogTest : public ::testing::Test {
  protected:
    CacheFolderDialogTest() {
        SetManualCacheDir("/cache/before");
        tree_.MakeDir("cache/sub");
    }

    TempTree tree_;
};

TEST_F(CacheFolderDialogTest, OkRightAfterTheFirstOpeningTakesTheWorkingDirectory) {
    CacheFolderDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Search Cache");
    EXPECT_EQ(dialog.okButton->text(), "&OK");
    EXPECT_EQ(dialog.cancelButton->text(), "&Cancel");
    // Nothing is opened by hand, so OK takes the list's own starting point, not the stored
    // /cache/before.
    dialog.show();
    dialog.okButton->click();
    EXPECT_EQ(CurrentSettings().ManualCacheDir, std::filesystem::current_path().string());
}

TEST_F(CacheFolderDialogTest, OkTakesTheOpenDirectoryNotTheHighlightedOne) {
    CacheFolderDialog dialog;
    dialog.directoryList->OpenDirectory(tree_.Path("cache"));
    // Only the highlight moves to sub; cache stays the open directory and is the one stored.
    dialog.directoryList->setCurrentItem(
        dialog.directoryList->findItems("sub", Qt::MatchExactly | Qt::MatchRecursive).value(0));
    dialog.okButton->click();
    EXPECT_EQ(CurrentSettings().ManualCacheDir, tree_.Path("cache"));
}

TEST_F(CacheFolderDialogTest, CancelKeepsTheSettingAndTheNextShowingKeepsTheList) {
    CacheFolderDialog dialog;
    dialog.show();
    dialog.directoryList->OpenDirectory(tree_.Path("cache/sub"));
    dialog.cancelButton->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(CurrentSettings().ManualCacheDir, "/cache/before");
    // Cancel leaves the setting alone but does not move the list back, so the same dialog object
    // still stands at cache/sub.
    dialog.show();
    EXPECT_EQ(dialog.directoryList->Directory(), tree_.Path("cache/sub"));
}

} // namespace
