/*
 * Runs the registry calls against a store in a temporary directory and checks both the values read
 * back and the exact text of the file. A test makes its own TempRegistry, then either puts a file
 * there with WriteFile or builds one with RegistryCreateKey, since the setters refuse a key that
 * does not exist. Get checks the outcome of a lookup and hands on the value. HandWrittenFile is
 * the common starting text, and many tests compare the file with it afterwards, so a change to it
 * must be carried into the offsets and bytes they expect.
 */
#include "settings/RegistryStore.h"
#include "platform/FileSystem.h"
#include "support/ScopedEnv.h"
#include "support/TempRegistry.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

using namespace sarnaby::settings;
using sarnaby::platform::Fs, sarnaby::platform::RestoreFileSystemCalls;
using sarnaby::test::ScopedEnv, sarnaby::test::TempRegistry;

namespace {

constexpr RegRoot LM = RegRoot::LocalMachine;
constexpr RegRoot CU = RegRoot::CurrentUser;
// The root is passed apart from the key, so this path lacks the HKEY_LOCAL_MACHINE that the
// section lines of the file carry.
const std::string OptionsKey = "SOFTWARE\\Brisquel\\Sarnaby\\Options";

// A file as a user or another tool may leave it: every kind of value, a continued hex list,
// a comment, a default value and a key that holds only a sub-key.
const std::string HandWrittenFile = "REGEDIT4\r\n"
                                    "; kept by hand\r\n"
                                    "\r\n"
                                    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brisquel\\Sarnaby\\Options]\r\n"
                                    "\"Sort\"=dword:0000000a\r\n"
                                    "\"MCache\"=\"/home/a \\\"q\\\" \\\\ b\"\r\n"
                                    "\"Expand\"=hex(2):25,48,4f,4d,45,25,2f,\\\r\n"
                                    "  63,00,7a,7a\r\n"
                                    "\"Blob\"=hex:41,42,00,43\r\n"
                                    "; a note beside the values\r\n"
                                    "\"Multi\"=hex(7):61,00,00,\\\r\n"
                                    "  00\r\n"
                                    "\"Big\"=qword:0000000000000001\r\n"
                                    "@=\"default\"\r\n"
                                    "\r\n"
                                    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other\\Deep]\r\n"
                                    "\"Count\"=dword:ffffffff\r\n"
                                    "\r\n";

// Drops each CR, which gives the same settings with LF line ends.
std::string WithLfOnly(std::string text) {
    std::string out;
    for (const char c : text) {
        if (c != '\r') {
            out += c;
        }
    }
    return out;
}

// A wrong outcome is recorded without stopping the test, and the value is returned as it stands.
// Calls that expect NoKey or NoValue are made for the check alone and drop the result.
RegValue Get(RegRoot root, const std::string& key, const std::string& name,
             RegLookup expected = RegLookup::Found) {
    RegValue value;
    EXPECT_EQ(RegistryGetValue(root, key, name, value), expected) << key << " " << name;
    return value;
}

} // namespace

// With no file, a lookup answers NoKey rather than NoValue, and both setters fail. The stat at the
// end must fail too: a refused write may not leave even an empty directory behind.
TEST(RegistryStoreTest, MissingFileIsAMissingKeyAndWritesCreateNothing) {
    TempRegistry registry;
    EXPECT_FALSE(RegistryKeyExists(LM, OptionsKey));
    Get(LM, OptionsKey, "Sort", RegLookup::NoKey);
    EXPECT_FALSE(RegistrySetDword(LM, OptionsKey, "Sort", 1));
    EXPECT_FALSE(RegistrySetString(LM, OptionsKey, "MCache", "x"));
    struct stat info {};
    EXPECT_NE(::stat(registry.Dir().c_str(), &info), 0) << "the store directory was created";
}

TEST(RegistryStoreTest, CreateKeyWritesEveryMissingParentAndAPrivateDirectory) {
    TempRegistry registry;
    ASSERT_TRUE(RegistryCreateKey(LM, "SOFTWARE\\Brisquel"));
    // The parent comes before its child, each as a section of its own closed by a blank line,
    // although only the deeper key was asked for.
    EXPECT_EQ(registry.ReadFile(LM), "REGEDIT4\r\n"
                                     "\r\n"
                                     "[HKEY_LOCAL_MACHINE\\SOFTWARE]\r\n"
                                     "\r\n"
                                     "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brisquel]\r\n"
                                     "\r\n");
    struct stat info {};
    ASSERT_EQ(::stat(registry.Dir().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // The lower-case path must join the two keys already there and add only the two missing levels
    // below them.
    ASSERT_TRUE(RegistryCreateKey(LM, "software\\brisquel\\Sarnaby\\Options"));
    EXPECT_TRUE(RegistryKeyExists(LM, "SOFTWARE\\Brisquel\\Sarnaby"));
    EXPECT_TRUE(RegistryKeyExists(LM, OptionsKey));
    // Keys match by whole names between backslashes, so the beginning of an existing name is not a
    // key.
    EXPECT_FALSE(RegistryKeyExists(LM, "SOFTWARE\\Brisq"));
    EXPECT_FALSE(RegistryKeyExists(CU, OptionsKey)) << "each root has its own file";
    EXPECT_FALSE(registry.FileExists(CU));
}

TEST(RegistryStoreTest, ReadsEveryKindOfValueWithEitherLineEnd) {
    for (const std::string& file : {HandWrittenFile, WithLfOnly(HandWrittenFile)}) {
        TempRegistry registry;
        registry.WriteFile(LM, file);

        const RegValue sort = Get(LM, OptionsKey, "Sort");
        EXPECT_EQ(sort.Type, RegValueType::Dword);
        EXPECT_EQ(sort.Dword, 10u);
        const RegValue text = Get(LM, OptionsKey, "MCache");
        EXPECT_EQ(text.Type, RegValueType::String);
        EXPECT_EQ(text.Data, "/home/a \"q\" \\ b");
        const RegValue expand = Get(LM, OptionsKey, "Expand");
        EXPECT_EQ(expand.Type, RegValueType::ExpandString);
        // The bytes 25,48,4f,4d,45,25,2f,63 spell %HOME%/c; the 00 after them ends the text, and
        // the two 7a bytes behind it are dropped. The list runs over two lines, so this covers the
        // joining of a continued line as well.
        EXPECT_EQ(expand.Data, "%HOME%/c") << "read up to the first zero byte, not expanded";
        const RegValue blob = Get(LM, OptionsKey, "Blob");
        EXPECT_EQ(blob.Type, RegValueType::Binary);
        // Binary data keeps its zero byte. The length 4 has to be given here, since a std::string
        // made from the bare literal would end at that zero.
        EXPECT_EQ(blob.Data, std::string("AB\0C", 4));
        const RegValue multi = Get(LM, OptionsKey, "Multi");
        EXPECT_EQ(multi.Type, RegValueType::MultiString);
        // All four bytes come back, the closing zeros included: unlike the expandable text, a list
        // is not cut at its first zero.
        EXPECT_EQ(multi.Data, std::string("a\0\0\0", 4));
        // A kind the store has no type for, here a qword, is still found and does not make the
        // rest of the file unreadable.
        EXPECT_EQ(Get(LM, OptionsKey, "Big").Type, RegValueType::Other);
        // The empty name stands for the default value, written as @ in the file.
        EXPECT_EQ(Get(LM, OptionsKey, "").Data, "default");
        EXPECT_EQ(Get(LM, "SOFTWARE\\Other\\Deep", "Count").Dword, 0xffffffffu);

        Get(LM, OptionsKey, "Missing", RegLookup::NoValue);
        // SOFTWARE\Other has no section of its own and exists only through SOFTWARE\Other\Deep. It
        // therefore counts as a key without values: NoValue, where a key that is absent altogether
        // gives NoKey.
        Get(LM, "SOFTWARE\\Other", "Count", RegLookup::NoValue);
        EXPECT_TRUE(RegistryKeyExists(LM, "SOFTWARE\\Other")) << "a parent of a listed key";
        Get(LM, "SOFTWARE\\Missing", "Count", RegLookup::NoKey);
    }
}

TEST(RegistryStoreTest, NamesMatchWithoutRegardToLetterCase) {
    TempRegistry registry;
    registry.WriteFile(LM, HandWrittenFile);
    EXPECT_EQ(Get(LM, "software\\BRISQUEL\\sarnaby\\options", "sORT").Dword, 10u);
    // The key and the name are both spelt unlike the file. The write must change the value in
    // place; a second entry named SORT would show in the search below.
    ASSERT_TRUE(RegistrySetDword(LM, "SOFTWARE\\BRISQUEL\\SARNABY\\OPTIONS", "SORT", 2));
    const std::string file = registry.ReadFile(LM);
    EXPECT_NE(file.find("\"Sort\"=dword:00000002\r\n"), std::string::npos)
        << "the stored name keeps its spelling";
    EXPECT_EQ(file.find("SORT"), std::string::npos);
}

TEST(RegistryStoreTest, AWriteKeepsEveryOtherLineByteForByte) {
    TempRegistry registry;
    registry.WriteFile(LM, HandWrittenFile);
    ASSERT_TRUE(RegistrySetDword(LM, OptionsKey, "Sort", 0xfffffffe));
    ASSERT_TRUE(RegistrySetString(LM, OptionsKey, "Drives", "C,D,"));
    ASSERT_TRUE(RegistrySetString(LM, "SOFTWARE\\Other", "Quote", "a\"b\\c"));

    std::string expected = HandWrittenFile;
    // 14 is the length of "dword:0000000a", so only the value is exchanged and the name before it
    // stays.
    expected.replace(expected.find("dword:0000000a"), 14, "dword:fffffffe");
    // 13 is the length of the default value's line with its CR and LF. A new value goes right
    // behind the last one of its section, ahead of the blank line that closes it.
    expected.replace(expected.find("@=\"default\"\r\n") + 13, 0, "\"Drives\"=\"C,D,\"\r\n");
    // SOFTWARE\Other is known only as a parent, so the write succeeds but needs a new section,
    // added at the end of the file. The quote and the backslash in a"b\c are each stored with a
    // backslash before them.
    expected += "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\r\n\"Quote\"=\"a\\\"b\\\\c\"\r\n\r\n";
    EXPECT_EQ(registry.ReadFile(LM), expected);
    EXPECT_EQ(Get(LM, "SOFTWARE\\Other", "Quote").Data, "a\"b\\c");
    EXPECT_EQ(Get(LM, OptionsKey, "Sort").Dword, 0xfffffffeu);
}

// A list of texts, each ended by a zero byte and the list by an empty one; a text that would
// end the list early is refused, and the file keeps what it held.
TEST(RegistryStoreTest, AListOfTextsIsWrittenAsHexSevenAndAnEmptyTextIsRefused) {
    TempRegistry registry;
    registry.WriteFile(LM, HandWrittenFile);
    ASSERT_TRUE(RegistrySetStrings(LM, OptionsKey, "List", {"ab", "/c d"}));
    // "ab" gives 61,62,00 and "/c d" gives 2f,63,20,64,00; one more 00 ends the list, nine bytes
    // in all. An empty list is that last zero byte alone.
    EXPECT_NE(registry.ReadFile(LM).find("\"List\"=hex(7):61,62,00,2f,63,20,64,00,00\r\n"),
              std::string::npos);
    const RegValue list = Get(LM, OptionsKey, "List");
    EXPECT_EQ(list.Type, RegValueType::MultiString);
    EXPECT_EQ(list.Data, std::string("ab\0/c d\0\0", 9));
    ASSERT_TRUE(RegistrySetStrings(LM, OptionsKey, "Empty", {}));
    EXPECT_EQ(Get(LM, OptionsKey, "Empty").Data, std::string("\0", 1));

    const std::string before = registry.ReadFile(LM);
    // The empty text would put its zero where the end of the list is looked for, and a zero byte
    // inside a text would split it in two.
    EXPECT_FALSE(RegistrySetStrings(LM, OptionsKey, "List", {"a", ""}));
    EXPECT_FALSE(RegistrySetStrings(LM, OptionsKey, "List", {std::string("a\0b", 3)}));
    EXPECT_EQ(registry.ReadFile(LM), before);
}

// Found by fuzzing: the file ends inside a hex list, so a value written after it was taken in
// as the list's continuation and could not be read back.
TEST(RegistryStoreTest, AValueWrittenAfterAnUnfinishedHexListReadsBack) {
    TempRegistry registry;
    const std::string section = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brisquel\\Sarnaby\\Options]\r\n";
    // The closing backslash promises another line of bytes, but the file stops there.
    registry.WriteFile(LM, "REGEDIT4\r\n\r\n" + section + "\"Blob\"=hex:01,02\\\r\n");
    ASSERT_TRUE(RegistrySetString(LM, OptionsKey, "Drives", "C,D,"));
    EXPECT_EQ(Get(LM, OptionsKey, "Drives").Data, "C,D,");
    EXPECT_EQ(Get(LM, OptionsKey, "Blob").Data, "\x01\x02");
    // The new value stands ahead of the open list, where the list cannot reach it, and not at the
    // end of the section as usual.
    EXPECT_EQ(registry.ReadFile(LM),
              "REGEDIT4\r\n\r\n" + section + "\"Drives\"=\"C,D,\"\r\n\"Blob\"=hex:01,02\\\r\n\r\n");
}

// Found by fuzzing too: whether a list is left open is told by reading it, not by its last
// line (here a blank one, taken in by a doubled '\'), and a new section must not follow it
// either.
TEST(RegistryStoreTest, NothingWrittenIsTakenInByAHexListLeftOpen) {
    // The closing bracket is left off so that the second case can lengthen the path to a sub-key.
    // There the Options key has no section yet, and the one written for it must come before the
    // section with the open list.
    const std::string options = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brisquel\\Sarnaby\\Options";
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"a doubled backslash and a blank line",
         "REGEDIT4\r\n\r\n" + options + "]\r\n\"Blob\"=hex:01,02\\\\\r\n\r\n"},
        {"the list in a later section",
         "REGEDIT4\r\n\r\n" + options + "\\Sub]\r\n\"Blob\"=hex:01,02\\\\\r\n\r\n"},
    };
    for (const auto& c : cases) {
        TempRegistry registry;
        registry.WriteFile(LM, c.file);
        ASSERT_TRUE(RegistrySetString(LM, OptionsKey, "Drives", "C,D,")) << c.name;
        EXPECT_EQ(Get(LM, OptionsKey, "Drives").Data, "C,D,") << c.name;
        // The second write must find the value the first one placed and replace it, which fails if
        // the list has swallowed it.
        ASSERT_TRUE(RegistrySetString(LM, OptionsKey, "Drives", "E,")) << c.name;
        EXPECT_EQ(Get(LM, OptionsKey, "Drives").Data, "E,") << c.name;
    }
}

TEST(RegistryStoreTest, AWriteTurnsLfLinesIntoCrLfLines) {
    TempRegistry registry;
    registry.WriteFile(LM, WithLfOnly(HandWrittenFile));
    // Sort already is 10, so line ends are the only thing this write can change. It also shows
    // that the file is written out even when the value stays the same.
    ASSERT_TRUE(RegistrySetDword(LM, OptionsKey, "Sort", 10));
    EXPECT_EQ(registry.ReadFile(LM), HandWrittenFile);
}

TEST(RegistryStoreTest, AHeaderWithAByteOrderMarkOrTrailingBlanksIsRead) {
    // The body keeps its CR and LF line ends, so the header that ends in LF alone also makes a
    // file with mixed line ends.
    const std::string body = HandWrittenFile.substr(std::string("REGEDIT4\r\n").size());
    for (const std::string header : {"\xEF\xBB\xBFREGEDIT4\r\n", "REGEDIT4 \r\n", "REGEDIT4\t \n",
                                     "\xEF\xBB\xBFREGEDIT4 \r\n"}) {
        TempRegistry registry;
        registry.WriteFile(LM, header + body);
        EXPECT_EQ(Get(LM, OptionsKey, "Sort").Dword, 10u) << header;
        ASSERT_TRUE(RegistrySetDword(LM, OptionsKey, "Sort", 10)) << header;
        EXPECT_EQ(registry.ReadFile(LM), HandWrittenFile) << "written back with a plain header";
    }
}

// One bad line makes the whole file unreadable, even where the Options section itself is well
// formed. Lookups then answer as if the key were missing, but writes must not treat the file as
// missing: starting afresh would destroy what the user has in it. An empty file is refused in the
// same way, whereas with no file at all RegistryCreateKey makes one.
TEST(RegistryStoreTest, AFileThatCannotBeParsedReadsAsMissingAndIsNeverOverwritten) {
    const std::string section = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Brisquel\\Sarnaby\\Options]\r\n";
    const struct {
        const char* why;
        std::string file;
    } cases[] = {
        {"no header", section + "\"Sort\"=dword:00000001\r\n"},
        {"another header", "REGEDIT4 x\r\n" + section},
        {"blank before the header", " REGEDIT4\r\n" + section},
        {"empty file", ""},
        {"value before any key", "REGEDIT4\r\n\"Sort\"=dword:00000001\r\n" + section},
        {"unknown escape", "REGEDIT4\r\n" + section + "\"MCache\"=\"C:\\Temp\"\r\n"},
        {"unclosed text", "REGEDIT4\r\n" + section + "\"MCache\"=\"abc\r\n"},
        {"bad dword", "REGEDIT4\r\n" + section + "\"Sort\"=dword:0000000g\r\n"},
        {"long dword", "REGEDIT4\r\n" + section + "\"Sort\"=dword:000000001\r\n"},
        {"bad hex byte", "REGEDIT4\r\n" + section + "\"Blob\"=hex:41,4g\r\n"},
        {"stray line", "REGEDIT4\r\n" + section + "Sort=1\r\n"},
        {"unclosed key", "REGEDIT4\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\r\n"},
    };
    for (const auto& c : cases) {
        TempRegistry registry;
        registry.WriteFile(LM, c.file);
        EXPECT_FALSE(RegistryKeyExists(LM, OptionsKey)) << c.why;
        Get(LM, OptionsKey, "Sort", RegLookup::NoKey);
        EXPECT_FALSE(RegistrySetDword(LM, OptionsKey, "Sort", 2)) << c.why;
        EXPECT_FALSE(RegistryCreateKey(LM, "SOFTWARE\\New")) << c.why;
        EXPECT_EQ(registry.ReadFile(LM), c.file) << c.why;
    }
}

TEST(RegistryStoreTest, ARefusedFileWriteAnswersFalseAndLeavesTheFile) {
    TempRegistry registry;
    registry.WriteFile(LM, HandWrittenFile);
    // Makes the rename fail as the system call would, with -1 and the reason in errno. The old
    // file must still be whole, so new text may not go into it before the rename.
    Fs().Rename = [](const char*, const char*) {
        errno = EACCES;
        return -1;
    };
    EXPECT_FALSE(RegistrySetDword(LM, OptionsKey, "Sort", 2));
    EXPECT_FALSE(RegistryCreateKey(LM, "SOFTWARE\\New"));
    RestoreFileSystemCalls();
    EXPECT_EQ(registry.ReadFile(LM), HandWrittenFile);
    EXPECT_EQ(Get(LM, OptionsKey, "Sort").Dword, 10u);

    Fs().Fsync = [](int) {
        errno = EIO;
        return -1;
    };
    EXPECT_FALSE(RegistrySetDword(LM, OptionsKey, "Sort", 2)) << "the write is flushed";
    // The real calls have to be back before the next step, or a later failure could come from the
    // wrong replacement.
    RestoreFileSystemCalls();
    EXPECT_EQ(registry.ReadFile(LM), HandWrittenFile);
}

TEST(RegistryStoreTest, AStoreDirectoryThatCannotBeCreatedRefusesTheWrite) {
    TempRegistry registry;
    // A plain file stands where a parent directory is needed, so no directory can be made below
    // it. Creating the key fails, and a lookup there simply finds no key.
    const std::string blocker = registry.Tree().WriteFile("file", "not a directory");
    ScopedEnv dir("SARNABY_REGISTRY_DIR", (blocker + "/registry").c_str());
    EXPECT_FALSE(RegistryCreateKey(LM, OptionsKey));
    EXPECT_FALSE(RegistryKeyExists(LM, OptionsKey));
}

TEST(RegistryStoreTest, TextsThatTheFormatCannotHoldAreRefused) {
    TempRegistry registry;
    ASSERT_TRUE(RegistryCreateKey(LM, OptionsKey));
    const std::string before = registry.ReadFile(LM);
    // An entry takes one line, so a line break in a text or a name would cut it apart. The last
    // two paths hold an empty key name, between two backslashes or before the first.
    EXPECT_FALSE(RegistrySetString(LM, OptionsKey, "MCache", "/a\nb"));
    EXPECT_FALSE(RegistrySetString(LM, OptionsKey, "MCache", "/a\rb"));
    EXPECT_FALSE(RegistrySetString(LM, OptionsKey, "Bad\nName", "x"));
    EXPECT_FALSE(RegistryCreateKey(LM, "SOFTWARE\\\\Twice"));
    EXPECT_FALSE(RegistryCreateKey(LM, "\\Leading"));
    EXPECT_EQ(registry.ReadFile(LM), before);
}

TEST(RegistryStoreTest, IntegersAreWrittenAsEightHexDigits) {
    TempRegistry registry;
    ASSERT_TRUE(RegistryCreateKey(CU, "K"));
    ASSERT_TRUE(RegistrySetDword(CU, "K", "Ten", 10));
    ASSERT_TRUE(RegistrySetDword(CU, "K", "All", 0xffffffff));
    ASSERT_TRUE(RegistrySetString(CU, "K", "Empty", ""));
    // Values stand in the order they were written, and the blank line that closes the section
    // stays behind the last one. Small numbers are padded with zeros: 10 becomes 0000000a.
    EXPECT_EQ(registry.ReadFile(CU), "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\K]\r\n"
                                     "\"Ten\"=dword:0000000a\r\n"
                                     "\"All\"=dword:ffffffff\r\n"
                                     "\"Empty\"=\"\"\r\n\r\n");
    EXPECT_FALSE(registry.FileExists(LM));
}

// The directory is looked up in order: SARNABY_REGISTRY_DIR, then sarnaby below XDG_CONFIG_HOME,
// then .config/sarnaby below HOME. A relative XDG_CONFIG_HOME is passed over as if unset. Nothing
// may be remembered between calls, since the variables change within this one test.
TEST(RegistryStoreTest, DirectoryComesFromTheEnvironmentAtEachAccess) {
    TempRegistry registry;
    EXPECT_EQ(RegistryDirectory(), registry.Dir());

    ScopedEnv unsetDir("SARNABY_REGISTRY_DIR", nullptr);
    ScopedEnv home("HOME", "/home/someone");
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ(RegistryDirectory(), "/cfg/sarnaby");
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "relative");
        EXPECT_EQ(RegistryDirectory(), "/home/someone/.config/sarnaby");
    }
    ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(RegistryDirectory(), "/home/someone/.config/sarnaby");
}
