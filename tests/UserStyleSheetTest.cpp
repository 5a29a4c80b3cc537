/*
 * Checks that ReadUserStyleSheet puts the bytes of the file named in the texts into those same
 * texts, and that it hands a failure back to its caller without showing it to the front end.
 */
#include "index/UserStyleSheet.h"

#include "indexpage/IndexPageTexts.h"
#include "support/RecordingFrontEnd.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <string>

using namespace sarnaby::index;
using sarnaby::base::Expected;
using sarnaby::indexpage::IndexPageTexts;
using sarnaby::test::RecordingFrontEnd, sarnaby::test::TempTree;

using namespace std::string_literals;

namespace {

// The texts start with CSS already set, so a test can tell a sheet that was replaced or emptied
// from one left untouched.
IndexPageTexts TextsWithStyleSheet(const std::string& Path) {
    IndexPageTexts texts({.Dir = "/no/pictures", .Bytes = {}}, {.StyleSheet = Path});
    texts.SetStyleSheet("left from before");
    return texts;
}

} // namespace

TEST(UserStyleSheetTest, TheNamedFileIsReadWholeAndNoNameMeansNoCss) {
    const TempTree tree;
    const RecordingFrontEnd frontEnd;
    // The s suffix keeps the whole length: as a plain literal the string would end at the zero
    // byte, and the rest would go untested.
    const std::string css = "body { color: #333 }\r\n\x00 p{}\n"s;
    IndexPageTexts named = TextsWithStyleSheet(tree.WriteFile("my style.css", css));
    EXPECT_TRUE(ReadUserStyleSheet(named));
    EXPECT_EQ(named.StyleSheet(), css);

    // An empty name is a success that clears the earlier CSS.
    IndexPageTexts none = TextsWithStyleSheet("");
    EXPECT_TRUE(ReadUserStyleSheet(none));
    EXPECT_EQ(none.StyleSheet(), "");
    EXPECT_TRUE(frontEnd.Errors.empty());
}

// A file that cannot be read stops the search: the failure, for the search to report, says which
// file and why, and the texts keep no CSS of it.
TEST(UserStyleSheetTest, AFileThatCannotBeReadFailsWithItsNameAndReason) {
    const TempTree tree;
    const RecordingFrontEnd frontEnd;
    // A directory exists and can be opened for reading on Linux, but reading it fails, unlike the
    // missing file.
    for (const std::string& path : {tree.Path("missing.css"), tree.MakeDir("a directory")}) {
        IndexPageTexts texts = TextsWithStyleSheet(path);
        const Expected<> read = ReadUserStyleSheet(texts);
        ASSERT_FALSE(read) << path;
        EXPECT_EQ(read.error().Code, "67");
        EXPECT_EQ(read.error().Path, path);
        EXPECT_NE(read.error().SystemError, 0) << path;
        EXPECT_EQ(texts.StyleSheet(), "left from before") << path;
    }
    EXPECT_TRUE(frontEnd.Errors.empty());
}
