/*
 * Looks up message texts by number or by Msg name, checks the bounds of the table and fills
 * numbered placeholders. Values get into a text in three ways: FormatMsg takes the text itself,
 * GetMsg takes a message and its values, and GetCountMsg first lets a count choose between
 * singular and plural. The expected texts are spelled out here, so a change of wording in the
 * table has to be repeated in these tests.
 */
#include "base/Messages.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using namespace sarnaby::base;

namespace {

// Read while the statics of the test program are set up, before main: the texts are there
// without anything having run first.
const std::string NameReadBeforeMain = GetMsg(Msg::ProgramName);
// C++ does not fix the order in which different source files set up such statics, so a table that
// itself had to be filled at run time could still be empty here.
const std::string TwoLinesReadBeforeMain = GetMsg(Msg::BrowserNoAssociation);

} // namespace

class MessagesTest : public ::testing::Test {
  protected:
};

TEST_F(MessagesTest, TextsKeepTheirBlanksAndQuotes) {
    const struct {
        int number;
        const char* text;
    } cases[] = {
        {5, "Error "},   {16, "Sarnaby "}, {17, "File \"_dir.htm\" does not exist "},
        {186, " File "}, {187, " Files "}, {200, "Error: Load "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetMsg(c.number), c.text) << "message " << c.number;
    }
}

TEST_F(MessagesTest, EqualTextsUnderDifferentNumbersAreSeparateEntries) {
    EXPECT_EQ(GetMsg(Msg::SearchCriteria), "Search:");
    EXPECT_EQ(GetMsg(Msg::SearchHeading), "Search:");
    EXPECT_EQ(GetMsg(Msg::InfoMenu), GetMsg(Msg::AboutCaption));
}

TEST_F(MessagesTest, MessageTwentyTwoHasTwoLinesJoinedByCrLf) {
    EXPECT_EQ(GetMsg(Msg::BrowserNoAssociation),
              "Error starting Browser \r\nNo assoziation to HTM file");
}

TEST_F(MessagesTest, TextsAreThereBeforeMain) {
    EXPECT_EQ(NameReadBeforeMain, "Sarnaby");
    EXPECT_EQ(TwoLinesReadBeforeMain, "Error starting Browser \r\nNo assoziation to HTM file");
}

TEST_F(MessagesTest, UnsetSlotsInsideTheTableAreEmpty) {
    // Slot 600 is the last one, as 601 is refused in the next test. An unset slot gives an empty
    // text, not an exception.
    EXPECT_EQ(GetMsg(25), "");
    EXPECT_EQ(GetMsg(600), "");
    EXPECT_EQ(GetMsg(Msg::CacheNotFound), "Cache not found");
}

TEST_F(MessagesTest, NumbersOutsideTheTableAreRejected) {
    // Numbering starts at 1, so 0 is outside as well.
    EXPECT_THROW(GetMsg(0), std::out_of_range);
    EXPECT_THROW(GetMsg(601), std::out_of_range);
    EXPECT_THROW(GetMsg(-1), std::out_of_range);
}

TEST_F(MessagesTest, SharedConstants) {
    EXPECT_EQ(CRLF, "\r\n");
    EXPECT_STREQ(SettingsKey, "SOFTWARE\\Brisquel\\Sarnaby\\Options");
}

TEST_F(MessagesTest, PlaceholdersAreFilledByNumber) {
    // Some literals below are split because a hex escape takes in every hex digit that follows:
    // \x9F and the letter e written together would be one character that is too large.
    const struct {
        const char* what;
        const char* text;
        // Views suffice because they point at string literals, which last as long as the program.
        std::vector<std::string_view> values;
        const char* expected;
    } cases[] = {
        {"in order", "%1: %2", {"a", "b"}, "a: b"},
        {"in another order", "%2 before %1", {"a", "b"}, "b before a"},
        {"repeated", "%1, %1 and %1", {"x"}, "x, x and x"},
        {"a placeholder without a value stays", "%1 of %3", {"a", "b"}, "a of %3"},
        {"a value without a placeholder is left out", "only %1", {"a", "b"}, "only a"},
        {"no placeholder at all", "none here", {"a"}, "none here"},
        {"a '%' in a value is not read again", "%1 and %2", {"%2%1", "b"}, "%2%1 and b"},
        {"a '%' of the text stays", "100% of %1, %0, %a, %", {"x"}, "100% of x, %0, %a, %"},
        {"two digits are one placeholder and a digit", "%10", {"x"}, "x0"},
        {"an empty value", "[%1]", {""}, "[]"},
        {"UTF-8 values and text",
         "\xC3\xA4%1\xE2\x80\xA6",
         {"\xF0\x9F\x93\x81 Gr\xC3\xB6\xC3\x9F"
          "e"},
         "\xC3\xA4\xF0\x9F\x93\x81 Gr\xC3\xB6\xC3\x9F"
         "e\xE2\x80\xA6"},
    };
    for (const auto& c : cases) {
        // The row with "%2%1" as a value needs a single pass over the text: filling %1 first and
        // then looking for %2 in the result would give "b%1 and b".
        EXPECT_EQ(FormatMsg(c.text, c.values), c.expected) << c.what;
    }
}

TEST_F(MessagesTest, CountingTextsTakeTheFormOfTheirCount) {
    EXPECT_EQ(GetCountMsg(Msg::Watching, 1, "1"), "watching: 1 directory");
    // Zero takes the plural. The count chooses the form, while the figure shown comes from the
    // first value, passed as text.
    EXPECT_EQ(GetCountMsg(Msg::Watching, 0, "0"), "watching: 0 directories");
    EXPECT_EQ(GetCountMsg(Msg::NoWatchesLeft, 1, "1", "60", "9216"),
              "no inotify watches left for 1 directory; rescanning every 60s instead. To raise "
              "the limit: sysctl fs.inotify.max_user_watches=9216");
    // Without a count the singular comes back, its placeholder unfilled.
    EXPECT_EQ(GetMsg(Msg::Watching), "watching: %1 directory");
    EXPECT_THROW(GetCountMsg(Msg::TooDeep, 2, "/d", "2"), std::logic_error);
}

TEST_F(MessagesTest, MessagesTakeTheirValues) {
    // A value may be a std::string, as here, or a literal, as below.
    EXPECT_EQ(GetMsg(Msg::UsersIndexKept, std::string("/t/_dir.htm")),
              "/t/_dir.htm was not written by Sarnaby and is kept; its directory is not indexed");
    EXPECT_EQ(GetMsg(Msg::RemoveIndexQuestion, "ALL", "3"),
              "Remove the index pages that Sarnaby wrote in ALL?\n\n"
              "Index pages to delete: 3. Your own _dir.htm files stay.");
}
