/*
 * Checks which messages follow the user's language and which stay English, under a German locale.
 * Each test puts the locale into LC_ALL first and only then calls UseUsersLanguage, which takes
 * the language from the environment. The fixture skips every test where the locale is not
 * generated.
 */
#include "platform/UserLanguage.h"
#include "base/Failure.h"
#include "base/Messages.h"
#include "support/GermanLocale.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>

using namespace sarnaby::platform;
namespace Msg = sarnaby::base::Msg;
using sarnaby::base::GetCountMsg, sarnaby::base::GetMsg, sarnaby::base::SystemReason;
using sarnaby::test::GermanLocale, sarnaby::test::GermanLocaleGenerated,
    sarnaby::test::NoGermanLocale, sarnaby::test::ScopedEnv;

namespace {

class UserLanguageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!GermanLocaleGenerated()) {
            GTEST_SKIP() << NoGermanLocale;
        }
    }
    // The locale belongs to the whole process: without this reset, a later test in the same
    // program would still run in German.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(UserLanguageTest, TheEnvironmentsLanguageFindsTheCatalogueBesideTheProgram) {
    const ScopedEnv language("LC_ALL", GermanLocale);
    UseUsersLanguage();
    EXPECT_EQ(GetMsg(Msg::UnknownOption, "--x"), "unbekannte Option '--x'");
    EXPECT_EQ(GetMsg(Msg::StartButton), "&Starten");
}

TEST_F(UserLanguageTest, CountsTakeTheLanguagesFormOfTheirNumber) {
    const ScopedEnv language("LC_ALL", GermanLocale);
    UseUsersLanguage();
    // The number picks the form and the strings fill the text, so the count is passed twice: 1
    // gives "1 Verzeichnis", 3 gives "3 Verzeichnisse".
    EXPECT_EQ(GetCountMsg(Msg::NoWatchesLeft, 1, "1", "60", "9216"),
              "keine inotify-Watches mehr frei für 1 Verzeichnis; stattdessen alle 60 s neu "
              "einlesen. Zum Erhöhen der Grenze: sysctl fs.inotify.max_user_watches=9216");
    EXPECT_TRUE(GetCountMsg(Msg::NoWatchesLeft, 3, "3", "60", "9216")
                    .starts_with("keine inotify-Watches mehr frei für 3 Verzeichnisse;"));
    // The lines that scripts read count in English.
    EXPECT_EQ(GetCountMsg(Msg::Watching, 1, "1"), "watching: 1 directory");
    EXPECT_EQ(GetCountMsg(Msg::Watching, 2, "2"), "watching: 2 directories");
}

TEST_F(UserLanguageTest, ReportsScriptLinesAndTheClassicPageStayEnglish) {
    const ScopedEnv language("LC_ALL", GermanLocale);
    UseUsersLanguage();
    EXPECT_EQ(GetMsg(Msg::IndexCounts, "1", "2", "3"), "new: 1 changed: 2 deleted: 3");
    EXPECT_EQ(GetMsg(Msg::ConsoleResult, "/d"), "Sarnaby /d");
    EXPECT_EQ(GetMsg(Msg::WouldWrite, "/d/_dir.htm"), "would write /d/_dir.htm");
    EXPECT_EQ(GetMsg(Msg::LoadError), "Error: Load ");
    EXPECT_EQ(GetMsg(Msg::DirectoryHeading), "Directory: ");
    EXPECT_EQ(GetMsg(Msg::NoTitle), "No title");
    EXPECT_EQ(SystemReason(ENOENT), "No such file or directory");
    // The C library's own text is not the English one here, which shows that the locale is in
    // force; otherwise the English expected above would prove nothing.
    EXPECT_NE(std::string(std::strerror(ENOENT)), "No such file or directory");
}

} // namespace
