#include "desktop/dialogs/OptionsDialog.h"
#include "base/Messages.h"
#include "settings/Settings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

class OptionsDialogTest : public ::testing::Test {
  protected:
    OptionsDialogTest() {
        SetIndexOptions(1, 1, 1, 1);
        SetLinks(AbsoluteLinks);
    }
    ~OptionsDialogTest() override { SetLinks(AbsoluteLinks); }

    // Which sort button is selected: 1 to 4, or 0 for none.
    static int SelectedSort(const OptionsDialog& dialog) {
        const QRadioButton* buttons[] = {dialog.optTitle, dialog.optFile, dialog.optSize,
                                         dialog.optDate};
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
    EXPECT_TRUE(dialog.GroupBox1->font().bold());
    EXPECT_TRUE(dialog.GroupBox2->font().bold());
    for (const QWidget* item : std::initializer_list<const QWidget*>{
             dialog.optTitle, dialog.optFile, dialog.optSize, dialog.optDate, dialog.chkFile,
             dialog.chkSize, dialog.chkDate}) {
        EXPECT_FALSE(item->font().bold()) << item->objectName().toStdString();
    }
}

TEST_F(OptionsDialogTest, CreationReplacesTheStoredCaptions) {
    const OptionsDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), "Options");
    EXPECT_EQ(dialog.GroupBox1->title(), "Sort for");
    EXPECT_EQ(dialog.optTitle->text(), "Title");
    EXPECT_EQ(dialog.optFile->text(), "Filename");
    EXPECT_EQ(dialog.optSize->text(), "Size");
    EXPECT_EQ(dialog.optDate->text(), "Date");
    EXPECT_EQ(dialog.GroupBox2->title(), "Fields");
    EXPECT_EQ(dialog.chkFile->text(), "Filename");
    EXPECT_EQ(dialog.chkSize->text(), "Size");
    EXPECT_EQ(dialog.chkDate->text(), "Date");
    EXPECT_EQ(dialog.chkRelative->text(), "&Relative links");
    EXPECT_EQ(dialog.cmdOK->text(), "&OK");
    EXPECT_EQ(dialog.cmdCancel->text(), "&Cancel");
    EXPECT_TRUE(dialog.cmdOK->isDefault());
}

TEST_F(OptionsDialogTest, DefaultsSelectTitleAndTickEveryColumn) {
    const OptionsDialog dialog;
    EXPECT_EQ(SelectedSort(dialog), 1);
    EXPECT_TRUE(dialog.chkFile->isChecked());
    EXPECT_TRUE(dialog.chkSize->isChecked());
    EXPECT_TRUE(dialog.chkDate->isChecked());
}

TEST_F(OptionsDialogTest, CancelKeepsTheSettingsAndTheNextShowingLoadsThemAgain) {
    OptionsDialog dialog;
    dialog.show();
    dialog.chkSize->setChecked(false);
    dialog.optDate->setChecked(true);
    dialog.cmdCancel->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(CurrentSettings().FieldSize, 1);
    EXPECT_EQ(CurrentSettings().SortOrder, 1);

    dialog.show();
    EXPECT_TRUE(dialog.chkSize->isChecked());
    EXPECT_EQ(SelectedSort(dialog), 1);
}

TEST_F(OptionsDialogTest, OkTakesTheColumnsAndTheSortOrder) {
    struct Case {
        int Sort;
        bool File, Size, Date;
    };
    const Case cases[] = {
        {4, false, false, false}, {2, true, false, true}, {3, false, true, false}};
    for (const Case& c : cases) {
        OptionsDialog dialog;
        dialog.show();
        QRadioButton* buttons[] = {dialog.optTitle, dialog.optFile, dialog.optSize, dialog.optDate};
        buttons[c.Sort - 1]->setChecked(true);
        dialog.chkFile->setChecked(c.File);
        dialog.chkSize->setChecked(c.Size);
        dialog.chkDate->setChecked(c.Date);
        dialog.cmdOK->click();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(CurrentSettings().SortOrder, c.Sort);
        EXPECT_EQ(CurrentSettings().FieldFileName, c.File ? 1 : 0);
        EXPECT_EQ(CurrentSettings().FieldSize, c.Size ? 1 : 0);
        EXPECT_EQ(CurrentSettings().FieldDate, c.Date ? 1 : 0);
    }
}

TEST_F(OptionsDialogTest, RelativeLinksShowTheSettingAndOkTakesIt) {
    OptionsDialog dialog;
    dialog.show();
    EXPECT_FALSE(dialog.chkRelative->isChecked());
    dialog.chkRelative->setChecked(true);
    dialog.cmdCancel->click();
    EXPECT_EQ(CurrentSettings().Links, AbsoluteLinks);

    dialog.show();
    EXPECT_FALSE(dialog.chkRelative->isChecked());
    dialog.chkRelative->setChecked(true);
    dialog.cmdOK->click();
    EXPECT_EQ(CurrentSettings().Links, RelativeLinks);
    dialog.show();
    EXPECT_TRUE(dialog.chkRelative->isChecked());
}

TEST_F(OptionsDialogTest, StoredValuesOutsideTheChoicesShowNothingAndOkKeepsTheSortOrder) {
    SetIndexOptions(7, CurrentSettings().FieldFileName, CurrentSettings().FieldSize,
                    CurrentSettings().FieldDate);
    SetIndexOptions(CurrentSettings().SortOrder, CurrentSettings().FieldFileName, 2,
                    CurrentSettings().FieldDate);
    OptionsDialog dialog;
    dialog.show();
    EXPECT_EQ(SelectedSort(dialog), 0);
    EXPECT_FALSE(dialog.chkSize->isChecked());
    dialog.cmdOK->click();
    EXPECT_EQ(CurrentSettings().SortOrder, 7);
    EXPECT_EQ(CurrentSettings().FieldSize, 0);
}

} // namespace

TEST_F(OptionsDialogTest, ThePageCacheBoxShowsTheSettingAndOkTakesIt) {
    for (const int32_t stored : {1, 0}) {
        SetPageCacheChoice(stored);
        OptionsDialog dialog;
        dialog.show();
        EXPECT_EQ(dialog.chkPageCache->isChecked(), stored != 0);
        dialog.chkPageCache->setChecked(stored == 0);
        dialog.cmdOK->click();
        EXPECT_EQ(CurrentSettings().PageCache, stored == 0 ? 1 : 0);
    }
    SetPageCacheChoice(1);
}
