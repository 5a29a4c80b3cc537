/*
 * Fills an EntryTable with page records, sorts it and reads the slots back in order. Two sorts are
 * compared: Sort takes the number of entries to sort and leaves ties in an order that is fixed but
 * not the order of entry, while SortWithNaturalTies orders ties by file name. GoogleTest builds a
 * new fixture for each test, so the table starts empty, but a test that loops over cases has to
 * clear it itself.
 */
#include "index/EntryTable.h"
#include "base/Messages.h"
#include "support/RecordingFrontEnd.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace sarnaby::index;
using sarnaby::base::SortKey;
using sarnaby::page::MaxTitleLength, sarnaby::page::PageKind, sarnaby::page::PageRecord,
    sarnaby::page::SetTitle;
using sarnaby::test::RecordingFrontEnd;

namespace {

using Lines = std::vector<std::string>;

// Starts each test with an empty table and the default settings.
class EntryTableTest : public ::testing::Test {
  protected:
    // Slots count from 1 up to and including Count(), so a loop from 0 would miss the last entry
    // and ask for one that isn't there.
    Lines SlotTitles() const {
        Lines titles;
        for (int slot = 1; slot <= entries.Count(); ++slot) {
            titles.push_back(entries.At(slot).Title);
        }
        return titles;
    }

    EntryTable entries;
    // It isn't handed to anything: errors reported while it exists land in its Errors list.
    RecordingFrontEnd frontEnd;
};

} // namespace

// The title was cut where it was read; the path is never cut.
TEST_F(EntryTableTest, AddIndexEntryKeepsTheTitleAndThePathWhole) {
    // 307 characters in all. The size used below, five thousand million, doesn't fit into 32 bits,
    // so it also shows that no narrower type lies on the way.
    const std::string longPath = "/" + std::string(300, 'd') + "/a.htm";
    ASSERT_TRUE(entries.Add(
        {std::string(MaxTitleLength, 't'), PageKind::Gif, longPath, 5'000'000'000, 1.5}));
    ASSERT_EQ(entries.Count(), 1);
    const PageRecord& entry = entries.At(1);
    EXPECT_EQ(entry.Title, std::string(MaxTitleLength, 't'));
    EXPECT_EQ(entry.FilePath, longPath);
    EXPECT_EQ(entry.Size, 5'000'000'000);
    EXPECT_EQ(entry.Date, 1.5);
    EXPECT_EQ(entry.Kind, PageKind::Gif);
}

TEST_F(EntryTableTest, TheTableGrowsPastAThousandEntriesAndSortsThemAll) {
    constexpr int PageCount = 20000;
    // Entered from the highest to the lowest, so that the sort has to turn the whole table round.
    for (int n = PageCount; n >= 1; --n) {
        // Adding 100000 gives every number six digits, from "t100001" to "t120000". As text they
        // then sort as the numbers do.
        ASSERT_TRUE(entries.Add({"t" + std::to_string(100000 + n), PageKind::Text,
                                 "/w/" + std::to_string(n) + ".htm", n, 0}));
    }
    EXPECT_EQ(entries.Count(), PageCount);
    entries.Sort(entries.Count(), SortKey::Title);
    // Both ends, and the slots on either side of a thousand.
    for (int n : {1, 1000, 1001, 19999, 20000}) {
        EXPECT_EQ(entries.At(n).Title, "t" + std::to_string(100000 + n));
    }
    EXPECT_TRUE(frontEnd.Errors.empty());
}

TEST_F(EntryTableTest, SortOrdersAndTheirTies) {
    // The title also serves as the name by which a case reads its result.
    struct Entry {
        const char* title;
        const char* path;
        int64_t size;
        double date;
    };
    // Titles compare without regard to case, and bytes above ASCII come after 'Z'. File names
    // compare as whole paths: "/w/a.htm" comes before "/w/a/c.htm" because '.' is below '/'. Sizes
    // are signed and wider than 32 bits: 3,221,225,472 must not turn negative, and -1 comes first.
    // In the case with five sizes, exchanging E and A is all it takes, so D ends before A while B
    // stays before C: a stable sort would fail here. Dates compare with their fractions, and None
    // moves nothing.
    const struct {
        SortKey order;
        std::vector<Entry> entries;
        Lines sorted;
    } cases[] = {
        {SortKey::Title,
         {{"cherry", "", 0, 0}, {"Banana", "", 0, 0}, {"apple", "", 0, 0}},
         {"apple", "Banana", "cherry"}},
        {SortKey::Title,
         {{"\xe4pfel", "", 0, 0}, {"\xc4pfel", "", 0, 0}, {"Zebra", "", 0, 0}},
         {"Zebra", "\xc4pfel", "\xe4pfel"}},
        {SortKey::FileName,
         {{"b", "/w/B.htm", 0, 0}, {"a", "/w/a.htm", 0, 0}, {"c", "/w/a/c.htm", 0, 0}},
         {"a", "c", "b"}},
        {SortKey::Size,
         {{"A", "", 2, 0}, {"B", "", 1, 0}, {"C", "", 1, 0}, {"D", "", 2, 0}, {"E", "", 0, 0}},
         {"E", "B", "C", "D", "A"}},
        {SortKey::Size,
         {{"3G", "", 3'221'225'472, 0}, {"1", "", 1, 0}, {"-1", "", -1, 0}},
         {"-1", "1", "3G"}},
        {SortKey::Date,
         {{"late", "", 0, 2.75}, {"early", "", 0, 2.25}, {"first", "", 0, -1}},
         {"first", "early", "late"}},
        {SortKey::None, {{"b", "", 2, 2}, {"a", "", 1, 1}}, {"b", "a"}},
    };
    for (const auto& c : cases) {
        // All cases share the one table; without this the entries of the last case would be sorted
        // in with the new ones.
        entries.Clear();
        for (const Entry& e : c.entries) {
            ASSERT_TRUE(entries.Add({e.title, PageKind::Text, e.path, e.size, e.date}));
        }
        entries.Sort(entries.Count(), c.order);
        EXPECT_EQ(SlotTitles(), c.sorted) << "sort order " << static_cast<int>(c.order);
    }
}

TEST_F(EntryTableTest, SortingFewerThanTwoEntriesChangesNothing) {
    entries.Add({"b", PageKind::Text, "", 0, 0});
    entries.Add({"a", PageKind::Text, "", 0, 0});
    entries.Sort(0, SortKey::Title);
    // The table holds two entries in the wrong order, but only the first is to be sorted, so "b"
    // stays in front.
    entries.Sort(1, SortKey::Title);
    EXPECT_EQ(SlotTitles(), (Lines{"b", "a"}));
}

// Ties of the sort key go by file name in natural order, wherever they stood before.
TEST_F(EntryTableTest, NaturalTiesOrderEqualKeysByFileName) {
    // Natural order compares runs of digits as numbers, so p2 comes before p10, and it ignores
    // case, so A comes before b.
    const char* names[] = {"p10.htm", "b.htm", "p2.htm", "A.htm", "p1.htm"};
    for (const char* name : names) {
        ASSERT_TRUE(entries.Add({"Index", PageKind::Text, std::string("/w/") + name, 1, 0}));
    }
    // Its path would sort last, but its title comes first: file names count only between equal
    // keys.
    ASSERT_TRUE(entries.Add({"About", PageKind::Text, "/w/z.htm", 1, 0}));
    entries.SortWithNaturalTies(SortKey::Title); // by title
    Lines paths;
    for (int slot = 1; slot <= entries.Count(); ++slot) {
        paths.push_back(entries.At(slot).FilePath);
    }
    EXPECT_EQ(paths,
              (Lines{"/w/z.htm", "/w/A.htm", "/w/b.htm", "/w/p1.htm", "/w/p2.htm", "/w/p10.htm"}));
}

TEST_F(EntryTableTest, NaturalTiesBreakTiesOfEverySortOrder) {
    ASSERT_TRUE(entries.Add({"x", PageKind::Text, "/w/p10.htm", 5, 0}));
    ASSERT_TRUE(entries.Add({"y", PageKind::Text, "/w/p9.htm", 5, 0}));
    ASSERT_TRUE(entries.Add({"z", PageKind::Text, "/w/p1.htm", 9, 0}));
    // x and y tie at size 5 and go by name, p9 before p10, although as plain text "p10" is the
    // smaller. z has the lowest name but the largest size, so it stays last.
    entries.SortWithNaturalTies(SortKey::Size);
    EXPECT_EQ(SlotTitles(), (Lines{"y", "x", "z"}));
}

// A title with line breaks sorts as each page shows it: the classic order by its lines joined
// ("ac" after "ab"), the other by its one line ("a c" before "ab").
TEST_F(EntryTableTest, ATitleWithLineBreaksSortsAsItsPageShowsIt) {
    for (const char* title : {"a\nc", "ab"}) {
        PageRecord record;
        // Set through SetTitle and not by assigning Title, because the record has to keep the
        // separate lines too. Title itself then reads "a c".
        SetTitle(record, title);
        ASSERT_TRUE(entries.Add(std::move(record)));
    }
    entries.Sort(entries.Count(), SortKey::Title);
    EXPECT_EQ(SlotTitles(), (Lines{"ab", "a c"}));
    // Starts from the order the first sort left, so the two entries really have to change places.
    entries.SortWithNaturalTies(SortKey::Title);
    EXPECT_EQ(SlotTitles(), (Lines{"a c", "ab"}));
}
