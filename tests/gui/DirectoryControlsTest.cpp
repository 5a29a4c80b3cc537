/*
 * Checks the directory list and the drive box attached to it, on a temporary tree whose
 * directories serve as drives C and D, while E leads to a missing one. The tests keep the
 * highlighted entry apart from the open directory, and count signals to tell a real change from a
 * refused one. Choosing a drive in the box moves the list, and the box goes back if the list
 * cannot follow.
 */
#include "desktop/widgets/DirectoryControls.h"
#include "support/ScopedEnv.h"
#include "support/TempTree.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace sarnaby::desktop;
using sarnaby::test::ScopedDriveSetting, sarnaby::test::TempTree;

namespace {

class DirectoryControlsTest : public ::testing::Test {
  protected:
    DirectoryControlsTest()
        : drives_(("C=" + tree_.MakeDir("c") + ";D=" + tree_.MakeDir("d") +
                   ";E=" + tree_.Path("missing"))
                      .c_str()) {
        tree_.MakeDir("c/web/Beta");
        // Beside Beta this shows that the order ignores case: byte order would put Beta first. The
        // hidden directory and the page below are expected to stay out of the list.
        tree_.MakeDir("c/web/alpha");
        tree_.MakeDir("c/web/gamma");
        tree_.MakeDir("c/web/.hidden");
        tree_.WriteFile("c/web/page.htm", "<title>x</title>");
        tree_.MakeDir("d/data");
    }

    // The texts of the list, each indented by its depth.
    static QStringList Entries(const DirectoryList& list) {
        QStringList entries;
        // The iterator takes a non-const tree, hence the cast; the list is only read.
        for (QTreeWidgetItemIterator it(const_cast<DirectoryList*>(&list)); *it; ++it) {
            // Counts the parents: the drive root has depth 0, web 1 and alpha 2, which gives "
            // alpha".
            int depth = 0;
            for (QTreeWidgetItem* up = (*it)->parent(); up != nullptr; up = up->parent()) {
                ++depth;
            }
            entries << QString(depth, ' ') + (*it)->text(0);
        }
        return entries;
    }

    // The first entry with exactly this text at any depth, or null if there is none.
    static QTreeWidgetItem* Entry(DirectoryList& list, const QString& text) {
        return list.findItems(text, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    }

    TempTree tree_;
    // Must stay below tree_: members are initialised in this order, and the drive table is built
    // from paths in tree_.
    ScopedDriveSetting drives_;
};

TEST_F(DirectoryControlsTest, ShowsTheWayDownFromTheDriveRootThenTheSubDirectories) {
    DirectoryList list;
    ASSERT_TRUE(list.OpenDirectory(tree_.Path("c/web/")));
    EXPECT_EQ(list.Directory(), tree_.Path("c/web"));
    EXPECT_EQ(Entries(list), QStringList({QString::fromStdString(tree_.Path("c")), " web",
                                          "  alpha", "  Beta", "  gamma"}));
    EXPECT_EQ(list.currentItem()->text(0), "web");
}

TEST_F(DirectoryControlsTest, AHighlightedEntryIsNotOpenUntilDoubleClickOrEnter) {
    DirectoryList list;
    list.OpenDirectory(tree_.Path("c/web"));
    QSignalSpy opened(&list, &DirectoryList::DirectoryOpened);
    list.setCurrentItem(Entry(list, "gamma"));
    EXPECT_EQ(list.Directory(), tree_.Path("c/web"));

    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(list.Directory(), tree_.Path("c/web/gamma"));

    emit list.itemDoubleClicked(Entry(list, QString::fromStdString(tree_.Path("c"))), 0);
    EXPECT_EQ(list.Directory(), tree_.Path("c"));
    // One signal for Enter and one for the double click; moving the highlight sent none.
    EXPECT_EQ(opened.count(), 2);
}

TEST_F(DirectoryControlsTest, ADirectoryThatCannotBeReadChangesNothing) {
    DirectoryList list;
    list.OpenDirectory(tree_.Path("c/web"));
    QSignalSpy opened(&list, &DirectoryList::DirectoryOpened);
    // A file and a missing path are both refused, with no signal and the open directory kept.
    EXPECT_FALSE(list.OpenDirectory(tree_.Path("c/web/page.htm")));
    EXPECT_FALSE(list.OpenDirectory(tree_.Path("c/nothing")));
    EXPECT_EQ(list.Directory(), tree_.Path("c/web"));
    EXPECT_EQ(opened.count(), 0);
}

TEST_F(DirectoryControlsTest, ChoosingADriveMovesTheListToItsLastDirectoryOrItsRoot) {
    DirectoryList list;
    DriveBox box;
    list.OpenDirectory(tree_.Path("c/web"));
    box.AttachDirectoryList(&list);
    EXPECT_EQ(box.Drive(), 'C');
    QSignalSpy changed(&box, &DriveBox::DriveChanged);

    // D has not been open yet, so the list goes to its root; C was left at c/web and comes back
    // there.
    box.ChooseDrive('D');
    EXPECT_EQ(list.Directory(), tree_.Path("d"));
    EXPECT_EQ(box.Drive(), 'D');
    box.ChooseDrive('C');
    EXPECT_EQ(list.Directory(), tree_.Path("c/web"));
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(DirectoryControlsTest, ADriveThatCannotBeReadPutsTheBoxBackWithoutAChange) {
    DirectoryList list;
    DriveBox box;
    list.OpenDirectory(tree_.Path("d/data"));
    box.AttachDirectoryList(&list);
    QSignalSpy changed(&box, &DriveBox::DriveChanged);
    // Puts the box on E first, as a pick by the user would, so that its return to D can be seen.
    box.setCurrentIndex(box.findData(QChar('E')));
    box.ChooseDrive('E');
    EXPECT_EQ(box.Drive(), 'D');
    EXPECT_EQ(list.Directory(), tree_.Path("d/data"));
    EXPECT_EQ(changed.count(), 0);
}

} // namespace
