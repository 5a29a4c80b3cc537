/*
 * Checks the numbered message texts byte for byte, blanks and line breaks included. GetMsg takes a
 * number from 1 to 500 and gives its text, an empty one for an unset slot, and throws for a number
 * outside that range. Two texts are fetched while statics are set up and compared later, inside a
 * test.
 */
#include "base/Messages.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

// Read while the statics of the test program are set up, before main: the texts are there
// without anything having run first.
const std::string NameReadBeforeMain = GetMsg(Msg::ProgramName);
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
    // Calling GetMsg here would prove nothing about the time before main, so the copies made back
    // then are compared.
    EXPECT_EQ(NameReadBeforeMain, "Sarnaby");
    EXPECT_EQ(TwoLinesReadBeforeMain, "Error starting Browser \r\nNo assoziation to HTM file");
}

TEST_F(MessagesTest, UnsetSlotsInsideTheTableAreEmpty) {
    EXPECT_EQ(GetMsg(25), "");
    // 500 is the last valid number: unset, yet it does not throw as 501 does.
    EXPECT_EQ(GetMsg(500), "");
    EXPECT_EQ(GetMsg(Msg::CacheNotFound), "Cache not found");
}

TEST_F(MessagesTest, NumbersOutsideTheTableAreRejected) {
    EXPECT_THROW(GetMsg(0), std::out_of_range);
    EXPECT_THROW(GetMsg(501), std::out_of_range);
    EXPECT_THROW(GetMsg(-1), std::out_of_range);
}

TEST_F(MessagesTest, SharedConstants) {
    EXPECT_EQ(CRLF, "\r\n");
    // Compares the characters; EXPECT_EQ on two C strings would compare addresses.
    EXPECT_STREQ(SettingsKey, "SOFTWARE\\Brisquel\\Sarnaby\\Options");
}
