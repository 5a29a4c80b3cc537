// The window and every dialog under a German locale: each caption comes from the German
// catalogue, none is left in English, and no two share the letter that Alt takes to them.
#include "base/Messages.h"
#include "desktop/dialogs/AboutDialog.h"
#include "desktop/dialogs/CacheFolderDialog.h"
#include "desktop/dialogs/DrivesDialog.h"
#include "desktop/dialogs/OptionsDialog.h"
#include "desktop/dialogs/ResultDialog.h"
#include "desktop/window/MainWindow.h"
#include "platform/UserLanguage.h"
#include "support/GermanLocale.h"
#include "support/GuiTest.h"
#include "support/ScopedEnv.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStringList>

#include <clocale>
#include <memory>
#include <set>

using namespace sarnaby::desktop;
namespace Msg = sarnaby::base::Msg;
using sarnaby::base::GetMsg, sarnaby::base::MsgTableSize;
using sarnaby::platform::UseUsersLanguage;
using sarnaby::test::GermanLocale, sarnaby::test::GermanLocaleGenerated, sarnaby::test::GuiTest,
    sarnaby::test::NoGermanLocale, sarnaby::test::ScopedEnv;

namespace {

// The table's texts in the language in use at the time of the call; message numbers start at 1. As
// a set, it holds a text shared by several numbers once.
std::set<QString> TableTexts() {
    std::set<QString> texts;
    for (int number = 1; number <= MsgTableSize; ++number) {
        texts.insert(QString::fromStdString(GetMsg(number)));
    }
    return texts;
}

// Every caption, title, menu item and tip a user sees of Window and its children.
std::set<QString> ShownTexts(const QWidget& Window) {
    std::set<QString> texts{Window.windowTitle()};
    // The search goes down through all levels, so the texts of dialogs that Window holds are
    // included, shown or not.
    for (const QWidget* widget : Window.findChildren<const QWidget*>()) {
        texts.insert(widget->toolTip());
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            texts.insert(button->text());
        } else if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            texts.insert(label->text());
        } else if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
            texts.insert(group->title());
        } else if (const auto* menu = qobject_cast<const QMenu*>(widget)) {
            texts.insert(menu->title());
            // Item texts belong to actions, which are not widgets, so the search above does not
            // find them.
            for (const QAction* item : menu->actions()) {
                texts.insert(item->text());
            }
        }
    }
    // Widgets without a tip or a caption have put in an empty string, which belongs to no
    // language.
    texts.erase(QString());
    return texts;
}

// The letters that Alt takes to the buttons and menus of Window itself (not of the dialogs it
// holds), one entry each.
std::multiset<QString> Accelerators(const QWidget& Window) {
    QStringList captions;
    for (const QWidget* widget : Window.findChildren<const QWidget*>()) {
        // A dialog held by Window is a window of its own with its own Alt letters, so the same
        // letter there is no clash.
        if (widget->window() != &Window) {
            continue;
        }
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            captions << button->text();
        } else if (const auto* menu = qobject_cast<const QMenu*>(widget)) {
            captions << menu->title();
        }
    }
    std::multiset<QString> letters;
    for (const QString& caption : captions) {
        const qsizetype at = caption.indexOf(QLatin1Char('&'));
        // Takes the letter after the first ampersand, in lower case: "&Starten" gives s, and
        // "Indexseiten &entfernen…" gives e. A doubled ampersand stands for a plain one and gives
        // no letter, nor does one at the very end.
        if (at >= 0 && at + 1 < caption.size() && caption[at + 1] != QLatin1Char('&')) {
            letters.insert(caption.mid(at + 1, 1).toLower());
        }
    }
    return letters;
}

// The letters that more than one caption claims, each named once; an empty set means no clash. Two
// captions with s give a count of 2, and both passes of the loop insert the same s.
std::set<QString> TakenTwice(const QWidget& Window) {
    const std::multiset<QString> letters = Accelerators(Window);
    std::set<QString> twice;
    for (const QString& letter : letters) {
        if (letters.count(letter) > 1) {
            twice.insert(letter);
        }
    }
    return twice;
}

// Works out, before a test opens its windows, which English texts must not appear in them. SetUp
// reads the message table once before and once after the switch to German, and EnglishLeft looks
// for what remains among the texts a window shows.
class GermanWindowsTest : public GuiTest {
  protected:
    void SetUp() override {
        // The skip leaves SetUp here and the test body does not run, so a system without the
        // locale gives no failure.
        if (!GermanLocaleGenerated()) {
            GTEST_SKIP() << NoGermanLocale;
        }
        // Has to come before the switch, after which the table gives the German texts.
        english_ = TableTexts();
        language_ = std::make_unique<ScopedEnv>("LC_ALL", GermanLocale);
        // Comes after LC_ALL is set, so that the switch finds German in the environment.
        UseUsersLanguage();
        // Removes the texts that also occur in the German table, so that a word both languages
        // share does not count as left in English.
        for (const QString& text : TableTexts()) {
            english_.erase(text);
        }
    }
    // The locale belongs to the whole process, so without this later tests would go on in German.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }

    // The texts of Window that are English where the catalogue has German.
    std::set<QString> EnglishLeft(const QWidget& Window) const {
        std::set<QString> left;
        for (const QString& text : ShownTexts(Window)) {
            // Compares whole texts: a caption put together from a message and a value is not
            // recognised.
            if (english_.contains(text)) {
                left.insert(text);
            }
        }
        return left;
    }

    std::set<QString> english_; // the English texts that German replaces
    // A pointer, because the variable is set only once the locale is known to exist.
    std::unique_ptr<ScopedEnv> language_;
};

TEST_F(GermanWindowsTest, TheMainWindowAndItsMenusAreGerman) {
    StartProgram();
    EXPECT_EQ(Main().startButton->text(), "&Starten");
    EXPECT_EQ(Main().settingsMenu->title(), "&Einstellungen");
    EXPECT_EQ(Main().optionsAction->text(), "&Optionen...");
    EXPECT_EQ(Main().removeIndexPagesAction->text(), "Indexseiten &entfernen…");
    EXPECT_EQ(Main().helpMenu->title(), "&Hilfe");
    EXPECT_EQ(Main().aboutAction->text(), "Über Sarnaby");
    // The captions above are samples; this goes through every text that ShownTexts collects from
    // the window.
    EXPECT_EQ(EnglishLeft(Main()), std::set<QString>());
    EXPECT_EQ(TakenTwice(Main()), std::set<QString>());
}

TEST_F(GermanWindowsTest, EveryDialogIsGerman) {
    // Made here, not in the fixture's constructor, so that SetUp has already switched the
    // language.
    OptionsDialog options;
    CacheFolderDialog cacheFolder;
    DrivesDialog drives;
    AboutDialog about;
    ResultDialog result;
    // Shown as the window shows them, which sets the captions that depend on the settings.
    for (QDialog* dialog :
         std::initializer_list<QDialog*>{&options, &cacheFolder, &drives, &about}) {
        dialog->show();
    }
    // The result dialog has its own call to begin showing, which is why it is not in the loop
    // above but joins the checks below.
    result.StartShowing();
    EXPECT_EQ(options.windowTitle(), "Optionen");
    EXPECT_EQ(options.sortOrderGroup->title(), "Sortieren nach");
    EXPECT_EQ(options.cancelButton->text(), "&Abbrechen");
    EXPECT_EQ(cacheFolder.windowTitle(), "Cache-Ordner wählen");
    EXPECT_EQ(cacheFolder.cancelButton->text(), "&Abbrechen");
    EXPECT_EQ(drives.windowTitle(), "Laufwerke");
    EXPECT_EQ(drives.closeButton->text(), "&Schließen");
    EXPECT_EQ(about.windowTitle(), "Über Sarnaby");
    // The space at the end is part of the caption, as it is after the colon in the two labels.
    EXPECT_EQ(result.windowTitle(), "Status ");
    EXPECT_EQ(result.newLabel->text(), "neu: ");
    EXPECT_EQ(result.changedLabel->text(), "geändert: ");
    for (const QWidget* dialog :
         std::initializer_list<const QWidget*>{&options, &cacheFolder, &drives, &about, &result}) {
        EXPECT_EQ(EnglishLeft(*dialog), std::set<QString>()) << dialog->objectName().toStdString();
        EXPECT_EQ(TakenTwice(*dialog), std::set<QString>()) << dialog->objectName().toStdString();
    }
}

} // namespace
