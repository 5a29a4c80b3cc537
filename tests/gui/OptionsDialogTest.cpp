/*
 * Checks the options dialog against the settings that the whole process shares, without a main
 * window. A test puts values in place with the Set functions, shows the dialog, changes its
 * controls and presses OK or Cancel, then reads CurrentSettings(). Each show() loads the controls
 * from the settings again, OK writes them back, and Cancel leaves the settings alone. Many tests
 * therefore show one dialog several times: what was cancelled must be gone at the next showing,
 * and what was accepted must be there. The box for trees indexed before is the exception, since it
 * keeps its tick in the dialog itself.
 */
#include "desktop/dialogs/OptionsDialog.h"
#include "base/Messages.h"
#include "settings/Settings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace sarnaby::desktop;
using sarnaby::settings::AbsoluteLinks, sarnaby::settings::ClassicStyle,
    sarnaby::settings::CurrentSettings, sarnaby::settings::ModernStyle,
    sarnaby::settings::RelativeLinks, sarnaby::settings::SetIndexOptions,
    sarnaby::settings::SetLinks, sarnaby::settings::SetPageCacheChoice,
    sarnaby::settings::SetExclude, sarnaby::settings::SetOutputDir,
    sarnaby::settings::SetSearchPage, sarnaby::settings::SetSearchText, sarnaby::settings::SetStyle,
    sarnaby::settings::SetStyleSheet;

namespace {

// Keeps the tests independent of each other, as the settings outlive a test. The constructor sets
// what most tests start from, and the destructor puts back the other settings that tests change. A
// test that changes a setting not named in either has to restore it itself, as the page cache test
// does.
class OptionsDialogTest : public ::testing::Test {
  protected:
    OptionsDialogTest() {
        // The arguments are the sort order, then the file name, size and date columns: sorted by
        // title, with all three columns shown.
        SetIndexOptions(1, 1, 1, 1);
        SetLinks(AbsoluteLinks);
    }
    // GoogleTest destroys the fixture after each test, even when an ASSERT left the test early, so
    // the values are put back in that case too.
    ~OptionsDialogTest() override {
        SetLinks(AbsoluteLinks);
        SetStyle(ClassicStyle);
        SetSearchPage(0);
        SetSearchText(0);
        SetStyleSheet("");
        SetExclude({});
        SetOutputDir("");
    }

    // Which sort button is selected: 1 to 4, or 0 for none.
    static int SelectedSort(const OptionsDialog& dialog) {
        // The buttons stand in the order of the sort codes, so index plus one is the code:
        // sortBySizeButton at index 2 gives 3. sortNoneButton is not among them, so 0 also means
        // that "none" is selected.
        const QRadioButton* buttons[] = {dialog.sortByTitleButton, dialog.sortByFileNameButton,
                                         dialog.sortBySizeButton, dialog.sortByDateButton};
        for (int i = 0; i < 4; ++i) {
            if (buttons[i]->isChecked()) {
                return i + 1;
            }
        }
        return 0;
    }
};

TEST_F(OptionsDialogTest, GroupTitlesAreBoldAndTheirItemsAreNot) {
    OptionsDialog dialog;
    dialog.show();
    // A widget's font passes to its children in Qt, so a bold group would make its buttons bold as
    // well unless they are given a font of their own.
    EXPECT_TRUE(dialog.sortOrderGroup->font().bold());
    EXPECT_TRUE(dialog.fieldsGroup->font().bold());
    // The list holds radio buttons and check boxes, so its element type has to be named; it cannot
    // be deduced from two different pointer types.
    for (const QWidget* item : std::initializer_list<const QWidget*>{
             dialog.sortByTitleButton, dialog.sortByFileNameButton, dialog.sortBySizeButton,
             dialog.sortByDateButton, dialog.fileNameCheckBox, dialog.sizeCheckBox,
             dialog.dateCheckBox}) {
        EXPECT_FALSE(item->font().bold()) << item->objectName().toStdString();
    }
}

TEST_F(OptionsDialogTest, CreationReplacesTheStoredCaptions) {
    // The dialog is not shown here, so the captions have to be in place once the constructor
    // returns.
    const OptionsDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Options");
    EXPECT_EQ(dialog.sortOrderGroup->title(), "Sort for");
    EXPECT_EQ(dialog.sortByTitleButton->text(), "Title");
    EXPECT_EQ(dialog.sortByFileNameButton->text(), "Filename");
    EXPECT_EQ(dialog.sortBySizeButton->text(), "Size");
    EXPECT_EQ(dialog.sortByDateButton->text(), "Date");
    EXPECT_EQ(dialog.fieldsGroup->title(), "Fields");
    EXPECT_EQ(dialog.fileNameCheckBox->text(), "Filename");
    EXPECT_EQ(dialog.sizeCheckBox->text(), "Size");
    EXPECT_EQ(dialog.dateCheckBox->text(), "Date");
    EXPECT_EQ(dialog.relativeLinksCheckBox->text(), "&Relative links");
    EXPECT_EQ(dialog.okButton->text(), "&OK");
    EXPECT_EQ(dialog.cancelButton->text(), "&Cancel");
    EXPECT_TRUE(dialog.okButton->isDefault());
}

TEST_F(OptionsDialogTest, DefaultsSelectTitleAndTickEveryColumn) {
    // Also without show(): the constructor alone has to bring the fixture's values into the
    // controls.
    const OptionsDialog dialog;
    EXPECT_EQ(SelectedSort(dialog), 1);
    EXPECT_TRUE(dialog.fileNameCheckBox->isChecked());
    EXPECT_TRUE(dialog.sizeCheckBox->isChecked());
    EXPECT_TRUE(dialog.dateCheckBox->isChecked());
}

TEST_F(OptionsDialogTest, CancelKeepsTheSettingsAndTheNextShowingLoadsThemAgain) {
    OptionsDialog dialog;
    dialog.show();
    dialog.sizeCheckBox->setChecked(false);
    dialog.sortByDateButton->setChecked(true);
    // Cancel only hides the dialog. The object and its changed controls live on, which is why the
    // next show() has to load the settings again.
    dialog.cancelButton->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(CurrentSettings().FieldSize, 1);
    EXPECT_EQ(CurrentSettings().SortOrder, 1);

    dialog.show();
    EXPECT_TRUE(dialog.sizeCheckBox->isChecked());
    EXPECT_EQ(SelectedSort(dialog), 1);
}

TEST_F(OptionsDialogTest, OkTakesTheColumnsAndTheSortOrder) {
    struct Case {
        int Sort;
        bool File, Size, Date;
    };
    // Sort order 1 is left out because the fixture sets it, so it would pass even if OK stored
    // nothing. The settings carry over from case to case: the file name column goes from 1 to 0, 1
    // and 0, so OK has to turn it both off and on.
    const Case cases[] = {
        {4, false, false, false}, {2, true, false, true}, {3, false, true, false}};
    for (const Case& c : cases) {
        OptionsDialog dialog;
        dialog.show();
        QRadioButton* buttons[] = {dialog.sortByTitleButton, dialog.sortByFileNameButton,
                                   dialog.sortBySizeButton, dialog.sortByDateButton};
        // Sort order 4 is buttons[3], the date button; this is the reverse of SelectedSort.
        buttons[c.Sort - 1]->setChecked(true);
        dialog.fileNameCheckBox->setChecked(c.File);
        dialog.sizeCheckBox->setChecked(c.Size);
        dialog.dateCheckBox->setChecked(c.Date);
        dialog.okButton->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(CurrentSettings().SortOrder, c.Sort);
        EXPECT_EQ(CurrentSettings().FieldFileName, c.File ? 1 : 0);
        EXPECT_EQ(CurrentSettings().FieldSize, c.Size ? 1 : 0);
        EXPECT_EQ(CurrentSettings().FieldDate, c.Date ? 1 : 0);
    }
}

// The check boxes of one setting each, off by default: Cancel leaves the setting, OK takes it.
TEST_F(OptionsDialogTest, RelativeLinksAndSearchPageShowTheirSettingsAndOkTakesThem) {
    struct Box {
        const char* Name;
        // A pointer to member, since the table is built before any dialog exists; the loop applies
        // it to the dialog of its round.
        QCheckBox* OptionsDialog::*CheckBox;
        // Reads the setting anew at each call. A plain value in the table would still be the one
        // from before OK.
        int32_t (*Setting)();
        int32_t On;
    };
    const Box boxes[] = {
        {"relative links", &OptionsDialog::relativeLinksCheckBox,
         [] { return CurrentSettings().Links; }, RelativeLinks},
        {"search page", &OptionsDialog::searchPageCheckBox,
         [] { return CurrentSettings().SearchPage; }, 1},
    };
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.Name);
        OptionsDialog dialog;
        QCheckBox* checkBox = dialog.*box.CheckBox;
        dialog.show();
        EXPECT_FALSE(checkBox->isChecked());
        checkBox->setChecked(true);
        dialog.cancelButton->click();
        // Both settings are compared with 0, so this relies on AbsoluteLinks being 0.
        EXPECT_EQ(box.Setting(), 0);

        dialog.show();
        EXPECT_FALSE(checkBox->isChecked());
        checkBox->setChecked(true);
        dialog.okButton->click();
        EXPECT_EQ(box.Setting(), box.On);
        // Shown once more after OK, so the tick has to come from the stored setting.
        dialog.show();
        EXPECT_TRUE(checkBox->isChecked());
    }
}

// The text is searched on the search page: its box is enabled only while the page's is ticked,
// and keeps its tick while it is not.
TEST_F(OptionsDialogTest, TheTextBoxIsEnabledOnlyWithTheSearchPage) {
    // Each round walks through both states. With page 0 the text box is disabled, enabled by the
    // first click and disabled by the second; with page 1 it is the other way round.
    for (const int32_t page : {0, 1}) {
        SCOPED_TRACE(page);
        SetSearchPage(page);
        // Stored as on even while the page is off: the dialog has to show the tick in a disabled
        // box, not drop it.
        SetSearchText(1);
        OptionsDialog dialog;
        dialog.show();
        EXPECT_EQ(dialog.searchTextCheckBox->text(), "Search the pages' text too");
        EXPECT_FALSE(dialog.searchTextCheckBox->toolTip().isEmpty());
        EXPECT_TRUE(dialog.searchTextCheckBox->isChecked());
        EXPECT_EQ(dialog.searchTextCheckBox->isEnabled(), page == 1);
        dialog.searchPageCheckBox->click();
        EXPECT_EQ(dialog.searchTextCheckBox->isEnabled(), page == 0);
        dialog.searchPageCheckBox->click();
        EXPECT_EQ(dialog.searchTextCheckBox->isEnabled(), page == 1);
        EXPECT_TRUE(dialog.searchTextCheckBox->isChecked());
    }
}

TEST_F(OptionsDialogTest, TheTextBoxShowsTheSettingAndOkTakesIt) {
    // Without the search page the text box would be disabled, and click() does nothing on a
    // disabled button, so the test could not change the tick.
    SetSearchPage(1);
    OptionsDialog dialog;
    dialog.show();
    EXPECT_FALSE(dialog.searchTextCheckBox->isChecked());
    dialog.searchTextCheckBox->click();
    dialog.cancelButton->click();
    EXPECT_EQ(CurrentSettings().SearchText, 0);

    dialog.show();
    EXPECT_FALSE(dialog.searchTextCheckBox->isChecked());
    dialog.searchTextCheckBox->click();
    dialog.okButton->click();
    EXPECT_EQ(CurrentSettings().SearchText, 1);
    dialog.show();
    EXPECT_TRUE(dialog.searchTextCheckBox->isChecked());
    // Takes the tick away again, so OK is shown to store 0 as well as 1.
    dialog.searchTextCheckBox->click();
    dialog.okButton->click();
    EXPECT_EQ(CurrentSettings().SearchText, 0);
}

TEST_F(OptionsDialogTest, TheOutputFolderShowsTheSettingAndOkTakesIt) {
    SetOutputDir("/media/index");
    OptionsDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.outputDirLabel->text(), "Write index pages to:");
    EXPECT_EQ(dialog.outputDirField->text(), "/media/index");
    // The spaces around the path are there on purpose: after OK the setting is "/srv/index",
    // without them. Spaces inside a path are not covered here.
    dialog.outputDirField->setText(" /srv/index ");
    dialog.cancelButton->click();
    EXPECT_EQ(CurrentSettings().OutputDir, "/media/index");
    dialog.show();
    EXPECT_EQ(dialog.outputDirField->text(), "/media/index");
    dialog.outputDirField->setText(" /srv/index ");
    dialog.okButton->click();
    EXPECT_EQ(CurrentSettings().OutputDir, "/srv/index");
    dialog.show();
    // An empty field is a valid choice that clears the setting; OK must not keep the old folder.
    dialog.outputDirField->clear();
    dialog.okButton->click();
    EXPECT_EQ(CurrentSettings().OutputDir, "");
}

TEST_F(OptionsDialogTest, ModernPagesShowTheSettingAndOkTakesIt) {
    SetStyle(ClassicStyle);
    OptionsDialog dialog;
    dialog.show();
    EXPECT_FALSE(dialog.modernStyleCheckBox->isChecked());
    EXPECT_FALSE(dialog.modernStyleCheckBox->text().isEmpty());
    dialog.modernStyleCheckBox->setChecked(true);
    dialog.cancelButton->click();
    EXPECT_EQ(CurrentSettings().Style, ClassicStyle);

    dialog.show();
    dialog.modernStyleCheckBox->setChecked(true);
    dialog.okButton->click();
    EXPECT_EQ(CurrentSettings().Style, ModernStyle);
    dialog.show();
    EXPECT_TRUE(dialog.modernStyleCheckBox->isChecked());
    // The way back matters too: an unticked box has to store ClassicStyle, not just leave the
    // style as it is.
    dialog.modernStyleCheckBox->setChecked(false);
    dialog.okButton->click();
    EXPECT_EQ(CurrentSettings().Style, ClassicStyle);
}

TEST_F(OptionsDialogTest, StoredValuesOutsideTheChoicesShowNothingAndOkKeepsTheSortOrder) {
    // Each call changes one value and passes the others on as they are, which leaves sort order 7,
    // file name 1, size 2 and date 1.
    SetIndexOptions(7, CurrentSettings().FieldFileName, CurrentSettings().FieldSize,
                    CurrentSettings().FieldDate);
    SetIndexOptions(CurrentSettings().SortOrder, CurrentSettings().FieldFileName, 2,
                    CurrentSettings().FieldDate);
    OptionsDialog dialog;
    dialog.show();
    EXPECT_EQ(SelectedSort(dialog), 0);
    EXPECT_TRUE(dialog.sortNoneButton->isChecked()) << "any other value is the listing order";
    // A column counts as ticked only for the value 1, so the 2 shows as unticked.
    EXPECT_FALSE(dialog.sizeCheckBox->isChecked());
    dialog.okButton->click();
    // "None" is selected only because 7 has no button. OK must not turn that into 0, or opening
    // the dialog and accepting it would lose the stored value. The columns have no such rule: the
    // unticked size box writes 0 over the 2.
    EXPECT_EQ(CurrentSettings().SortOrder, 7);
    EXPECT_EQ(CurrentSettings().FieldSize, 0);
}

} // namespace

// Stands outside the unnamed namespace but can still name the fixture, since the members of an
// unnamed namespace are visible in the rest of the file.
TEST_F(OptionsDialogTest, ThePageCacheBoxShowsTheSettingAndOkTakesIt) {
    for (const int32_t stored : {1, 0}) {
        SetPageCacheChoice(stored);
        OptionsDialog dialog;
        dialog.show();
        EXPECT_EQ(dialog.pageCacheCheckBox->isChecked(), stored != 0);
        // Sets the opposite of what is stored, so a dialog that writes nothing fails in both
        // rounds: 1 has to become 0, and 0 has to become 1.
        dialog.pageCacheCheckBox->setChecked(stored == 0);
        dialog.okButton->click();
        EXPECT_EQ(CurrentSettings().PageCache, stored == 0 ? 1 : 0);
    }
    // The fixture does not reset this setting, so the test leaves it switched on for those that
    // follow.
    SetPageCacheChoice(1);
}

// The console's choices: the "none" sort, the style sheet and the names left out, each shown
// as stored and taken by OK; Cancel keeps them.
TEST_F(OptionsDialogTest, TheConsolesChoicesShowTheirSettingsAndOkTakesThem) {
    SetStyleSheet("/home/me/site.css");
    SetExclude({"target", "*.bak"});
    OptionsDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.styleSheetField->text(), "/home/me/site.css");
    // The list of names is shown as one line, joined by single spaces.
    EXPECT_EQ(dialog.excludeField->text(), "target *.bak");
    EXPECT_FALSE(dialog.sortNoneButton->isChecked());

    dialog.sortNoneButton->setChecked(true);
    dialog.styleSheetField->setText("/srv/other.css");
    // Runs of spaces, also at either end, separate names without making empty ones: this text
    // gives exactly "node_modules" and ".git".
    dialog.excludeField->setText("  node_modules   .git ");
    dialog.cancelButton->click();
    EXPECT_EQ(CurrentSettings().StyleSheet, "/home/me/site.css");
    EXPECT_EQ(CurrentSettings().SortOrder, 1);

    dialog.show();
    // The same changes are made again because show() has just loaded the stored values over the
    // cancelled ones.
    dialog.sortNoneButton->setChecked(true);
    dialog.styleSheetField->setText("/srv/other.css");
    dialog.excludeField->setText("  node_modules   .git ");
    dialog.okButton->click();
    // Here the user picked "none" where another order was stored, so OK writes 0, unlike the 7
    // that is kept when the button was selected by the dialog itself.
    EXPECT_EQ(CurrentSettings().SortOrder, 0);
    EXPECT_EQ(CurrentSettings().StyleSheet, "/srv/other.css");
    EXPECT_EQ(CurrentSettings().Exclude, (std::vector<std::string>{"node_modules", ".git"}));
}

// The box that gives the options to trees indexed before is for one run: it is never stored,
// and the run that took it unchecks it.
TEST_F(OptionsDialogTest, TheBoxForTreesIndexedBeforeHoldsUntilARunTakesIt) {
    OptionsDialog dialog;
    dialog.show();
    EXPECT_FALSE(dialog.GivesOptionsToIndexedTrees());
    dialog.applyToIndexedCheckBox->setChecked(true);
    dialog.okButton->click();
    dialog.show();
    EXPECT_TRUE(dialog.GivesOptionsToIndexedTrees()) << "a showing does not uncheck it";
    // Stands for the run that has taken the options. Only this call removes the tick; neither OK
    // nor a new showing does.
    dialog.TreesGiven();
    EXPECT_FALSE(dialog.applyToIndexedCheckBox->isChecked());
}
