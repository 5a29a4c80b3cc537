/*
 * Checks the typed reads and writes of settings, and the guarded reads that give a fallback, on
 * the registry file of a TempRegistry. The reads tell success by their result and pass the value
 * through a variable, so the tests fill that variable beforehand to see whether a failed read
 * touched it. Integers and texts are never turned into each other. Writes need a key made by
 * CreateRegKey or already in the file.
 */
#include "settings/RegistryValues.h"
#include "support/SettingsFile.h"
#include "support/TempRegistry.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace sarnaby::settings;
using sarnaby::base::FailureText, sarnaby::base::WithFailure;
using sarnaby::test::SettingsFileText, sarnaby::test::TempRegistry;

namespace {

constexpr RegRoot LM = RegRoot::LocalMachine;
const std::string Key = "SOFTWARE\\Brisquel\\Sarnaby\\Options";

// One key holding a value of each kind the primitives tell apart.
void WriteValuesOfEveryKind(const TempRegistry& registry) {
    // Both empty texts are here because a value can be present and still count as not read.
    // IntAsText holds a digit in quotes, to show that the stored type decides and not the look of
    // the text.
    registry.WriteFile(LM, SettingsFileText("\"Int\"=dword:0000002a\r\n"
                                            "\"Negative\"=dword:ffffffff\r\n"
                                            "\"IntAsText\"=\"5\"\r\n"
                                            "\"Text\"=\"/web/cache\"\r\n"
                                            "\"EmptyText\"=\"\"\r\n"
                                            "\"Expand\"=hex(2):25,54,4d,50,25,00\r\n"
                                            "\"EmptyExpand\"=hex(2):\r\n"
                                            "\"Blob\"=hex:41,42\r\n"
                                            "\"Multi\"=hex(7):41,00,00\r\n"));
}

} // namespace

TEST(ReadRegIntTest, OnlyAnIntegerValueIsReadAndOtherwiseTheVariableStays) {
    TempRegistry registry;
    int32_t value = 77;
    EXPECT_FALSE(ReadRegInt(LM, Key, "Int", value)) << "missing file";
    EXPECT_EQ(value, 77);
    WriteValuesOfEveryKind(registry);
    const struct {
        const char* key;
        const char* name;
        bool read;
        int32_t value;
    } cases[] = {
        {"SOFTWARE\\Brisquel\\Sarnaby\\Options", "Int", true, 42},
        {"SOFTWARE\\Brisquel\\Sarnaby\\Options", "negative", true, -1},
        {"SOFTWARE\\Brisquel\\Sarnaby\\Options", "IntAsText", false, 77},
        {"SOFTWARE\\Brisquel\\Sarnaby\\Options", "Blob", false, 77},
        {"SOFTWARE\\Brisquel\\Sarnaby\\Options", "Missing", false, 77},
        {"SOFTWARE\\Brisquel\\Missing", "Int", false, 77},
    };
    for (const auto& c : cases) {
        // Set anew for each case, or the 42 read by the first would still be there when a later
        // read fails.
        value = 77;
        EXPECT_EQ(ReadRegInt(LM, c.key, c.name, value), c.read) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
}

// A failed read has two forms. An empty or missing value under an existing key clears the
// variable; a value of another type, or a missing key, leaves it alone. A caller that keeps a
// default in the variable loses it in the first form, even though the result is false in both.
TEST(ReadRegStrTest, TextKindsAreReadAndTheRestFailsAsWrittenDown) {
    TempRegistry registry;
    WriteValuesOfEveryKind(registry);
    const struct {
        const char* key;
        const char* name;
        bool read;
        const char* value; // what a variable holding "keep" holds afterwards
    } cases[] = {
        {"SOFTWARE\\Brisquel\\Sarnaby\\Options", "Text", true, "/web/cache"},
        {"SOFTWARE\\Brisquel\\Sarnaby\\Options", "TEXT", true, "/web/cache"},
        {"SOFTWARE\\Brisquel\\Sarnaby\\Options", "Expand", true, "%TMP%"},
        {"SOFTWARE\\Brisquel\\Sarnaby\\Options", "EmptyText", false, ""},
        {"SOFTWARE\\Brisquel\\Sarnaby\\Options", "EmptyExpand", false, ""},
        {"SOFTWARE\\Brisquel\\Sarnaby\\Options", "Missing", false, ""},
        {"SOFTWARE\\Brisquel\\Sarnaby\\Options", "Int", false, "keep"},
        {"SOFTWARE\\Brisquel\\Sarnaby\\Options", "Blob", false, "keep"},
        {"SOFTWARE\\Brisquel\\Sarnaby\\Options", "Multi", false, "keep"},
        {"SOFTWARE\\Brisquel\\Missing", "Text", false, "keep"},
    };
    for (const auto& c : cases) {
        std::string value = "keep";
        EXPECT_EQ(ReadRegStr(LM, c.key, c.name, value), c.read) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
}

TEST(WriteRegTest, WritesNeverCreateAKey) {
    TempRegistry registry;
    EXPECT_FALSE(WriteRegInt(LM, Key, "Sort", 1));
    EXPECT_FALSE(WriteRegStr(LM, Key, "Drives", "C,"));
    EXPECT_FALSE(registry.FileExists(LM));

    // Now the file and a parent key exist but Key does not, and the writes must still fail without
    // adding the levels between.
    ASSERT_TRUE(CreateRegKey(LM, "SOFTWARE\\Brisquel"));
    const std::string before = registry.ReadFile(LM);
    EXPECT_FALSE(WriteRegInt(LM, Key, "Sort", 1));
    EXPECT_FALSE(WriteRegStr(LM, Key, "Drives", "C,"));
    EXPECT_FALSE(RegKeyExists(LM, Key));
    EXPECT_EQ(registry.ReadFile(LM), before);
}

TEST(WriteRegTest, ValuesKeepTheirTypesAcrossARoundTrip) {
    TempRegistry registry;
    EXPECT_FALSE(RegKeyExists(LM, Key));
    ASSERT_TRUE(CreateRegKey(LM, Key));
    EXPECT_TRUE(RegKeyExists(LM, "SOFTWARE\\Brisquel\\Sarnaby"));
    EXPECT_TRUE(CreateRegKey(LM, Key)) << "an existing key opens";

    ASSERT_TRUE(WriteRegInt(LM, Key, "Cache", -1));
    // Digits written as text stay text: reading them as an integer fails below.
    ASSERT_TRUE(WriteRegStr(LM, Key, "Fields", "101"));
    int32_t number = 0;
    EXPECT_TRUE(ReadRegInt(LM, Key, "Cache", number));
    EXPECT_EQ(number, -1);
    EXPECT_FALSE(ReadRegInt(LM, Key, "Fields", number)) << "a text is no integer";
    std::string text;
    EXPECT_TRUE(ReadRegStr(LM, Key, "Fields", text));
    EXPECT_EQ(text, "101");
    // A value of the wrong type leaves the variable as it was, so without this the 101 from the
    // read above would remain.
    text.clear();
    EXPECT_FALSE(ReadRegStr(LM, Key, "Cache", text)) << "an integer is no text";
    EXPECT_EQ(text, "");
}

TEST(WriteRegTest, TheEmptyTextIsStoredAsAnEmptyValue) {
    TempRegistry registry;
    ASSERT_TRUE(CreateRegKey(LM, Key));
    ASSERT_TRUE(WriteRegStr(LM, Key, "MCache", ""));
    EXPECT_NE(registry.ReadFile(LM).find("\"MCache\"=\"\"\r\n"), std::string::npos);
    std::string value = "keep";
    // The write succeeded, yet the read answers false with a cleared variable, just as for a value
    // that is missing.
    EXPECT_FALSE(ReadRegStr(LM, Key, "MCache", value));
    EXPECT_EQ(value, "");
}

TEST(WriteRegTest, TextsOf256CharactersOrMoreAreRefusedNotCut) {
    TempRegistry registry;
    ASSERT_TRUE(CreateRegKey(LM, Key));
    const std::string longest(255, 'a');
    ASSERT_TRUE(WriteRegStr(LM, Key, "MCache", longest));
    // 255 characters is the longest text taken. The refused one is made of another letter, so that
    // any part of it reaching the file would show in the read below.
    EXPECT_FALSE(WriteRegStr(LM, Key, "MCache", std::string(256, 'b')));
    std::string value;
    EXPECT_TRUE(ReadRegStr(LM, Key, "MCache", value));
    EXPECT_EQ(value, longest);
}

// What goes wrong in a read comes back with the fallback, for the caller to report under Code;
// a missing entry is no failure.
TEST(GuardedReadTest, AFailedReadGivesTheFallbackAndItsFailure) {
    const WithFailure<int32_t> failed =
        GuardedRead("34", 7, []() -> int32_t { throw std::runtime_error("store unreadable"); });
    EXPECT_EQ(failed.Value, 7);
    ASSERT_TRUE(failed.Failed);
    EXPECT_EQ(failed.Failed->Code, "34");
    // The text of the exception does not appear here; the code is carried in its own field.
    EXPECT_EQ(FailureText(*failed.Failed), "Error ");

    TempRegistry registry;
    // No file exists yet, so the fallback 1 comes back without a failure. Once the file is
    // written, the stored 42 wins over the same fallback.
    const WithFailure<int32_t> missing = ReadGuardedInt(LM, Key, "Sort", 1, "32");
    EXPECT_EQ(missing.Value, 1);
    EXPECT_FALSE(missing.Failed);
    WriteValuesOfEveryKind(registry);
    EXPECT_EQ(ReadGuardedInt(LM, Key, "Int", 1, "32").Value, 42);
    const WithFailure<std::string> text = ReadGuardedText(LM, Key, "Text", "34");
    EXPECT_EQ(text.Value, "/web/cache");
    EXPECT_FALSE(text.Failed);
}
