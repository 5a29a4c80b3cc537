// The words of a text, checked against the table that the search page's script is checked
// against too, so that a query's words are those the pages' words were stored under.
#include "searchpage/SearchWords.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace sarnaby::searchpage;

namespace {

struct WordsCase {
    WordForm Form = WordForm::Plain;
    std::string Text;
    std::vector<std::string> Words;
};

// Splits a line at By. An empty field counts only between tabs, where it holds a column's place;
// two blanks in a row give no empty word. getline yields nothing after a last separator, so a row
// ending in a tab has two fields, not three, and a text without words must be written as "-".
std::vector<std::string> Fields(const std::string& Line, char By) {
    std::vector<std::string> fields;
    std::istringstream in(Line);
    for (std::string field; std::getline(in, field, By);) {
        if (!field.empty() || By == '\t') {
            fields.push_back(field);
        }
    }
    return fields;
}

std::vector<WordsCase> SharedCases() {
    std::ifstream table(SARNABY_SOURCE_DIR "/tests/data/search-words.tsv");
    std::vector<WordsCase> cases;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line.starts_with('#')) {
            continue;
        }
        const std::vector<std::string> fields = Fields(line, '\t');
        // A malformed row fails the test by name, and the next check skips it before its missing
        // fields are indexed.
        EXPECT_EQ(fields.size(), 3U) << line;
        if (fields.size() != 3) {
            continue;
        }
        cases.push_back({fields[0] == "compounds" ? WordForm::WithCompounds : WordForm::Plain,
                         fields[1],
                         fields[2] == "-" ? std::vector<std::string>{} : Fields(fields[2], ' ')});
    }
    return cases;
}

TEST(SearchWordsTest, GivesTheWordsOfTheSharedTable) {
    const std::vector<WordsCase> cases = SharedCases();
    // A table that cannot be opened gives no cases, and the loop below would then pass without
    // comparing anything.
    ASSERT_GE(cases.size(), 10U);
    for (const WordsCase& c : cases) {
        EXPECT_EQ(SearchWords(c.Text, c.Form), c.Words) << c.Text;
    }
}

TEST(SearchWordsTest, TextThatIsNotUtf8GivesNoWordOfItsBadBytes) {
    // The literal is broken in two because a hex escape takes every hex digit that follows:
    // "\xFEcd" would be one escape, not the byte FE and the letters "cd".
    EXPECT_EQ(SearchWords("ab\xFF\xFE"
                          "cd",
                          WordForm::Plain),
              (std::vector<std::string>{"ab", "cd"}));
}

} // namespace
