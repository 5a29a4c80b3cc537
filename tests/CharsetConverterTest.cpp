#include "page/CharsetConverter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace sarnaby::page;

namespace {

const std::string Replacement = "\xEF\xBF\xBD";

std::string Repeat(std::string_view Text, int Count) {
    std::string repeated;
    for (int i = 0; i < Count; ++i) {
        repeated += Text;
    }
    return repeated;
}

struct Conversion {
    std::string_view label;
    std::string_view bytes;
    std::string utf8;
};

// Each conversion with a label of its own, so that cycling through them all evicts converters.
const Conversion ManyCharsets[] = {
    {"windows-1252",
     "\x93"
     "Caf\xE9\x94 \x80",
     "\xE2\x80\x9C"
     "Caf\xC3\xA9\xE2\x80\x9D \xE2\x82\xAC"},
    {"koi8-r", "\xF0\xD2\xC9\xD7\xC5\xD4", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
    {"shift_jis", "\x93\xFA\x96{", "\xE6\x97\xA5\xE6\x9C\xAC"},
    {"utf-16le", std::string_view("C\0a\0f\0\xE9\0", 8), "Caf\xC3\xA9"},
    {"utf-16be", std::string_view("\0C\0a\0f\0\xE9", 8), "Caf\xC3\xA9"},
    {"iso-8859-15", "\xA4", "\xE2\x82\xAC"},
    {"iso-8859-7", "\xE1\xE2\xE3", "\xCE\xB1\xCE\xB2\xCE\xB3"},
    {"windows-1251", "\xCF\xF0\xE8", "\xD0\x9F\xD1\x80\xD0\xB8"},
    {"euc-kr", "\xC7\xD1", "\xED\x95\x9C"},
    {"big5", "\xA4\xA4", "\xE4\xB8\xAD"},
    {"utf-8",
     "Gr\xC3\xBC\xC3\x9F"
     "e",
     "Gr\xC3\xBC\xC3\x9F"
     "e"},
    {"WINDOWS-1252", "Na\xEFve", "Na\xC3\xAFve"}, // letter case does not matter
};

} // namespace

TEST(ConvertToUtf8Test, KnownCharsets) {
    ConverterCache converters;
    for (const Conversion& c : ManyCharsets) {
        EXPECT_EQ(ConvertToUtf8(c.bytes, c.label, converters), c.utf8) << c.label;
    }
}

TEST(ConvertToUtf8Test, EachByteThatCannotBeConvertedIsOneReplacement) {
    ConverterCache converters;
    const Conversion cases[] = {
        // The five bytes that Windows-1252 leaves undefined.
        {"windows-1252",
         "a\x81"
         "b\x8D\x8F\x90\x9D"
         "c",
         "a" + Replacement + "b" + Replacement + Replacement + Replacement + Replacement + "c"},
        {"utf-8", "a\xE2\x82z", "a" + Replacement + Replacement + "z"},            // cut short
        {"utf-8", "ab\xE2\x82", "ab" + Replacement + Replacement},                 // at the end
        {"utf-8", "\xC0\xAF", Replacement + Replacement},                          // overlong
        {"utf-8", "\xED\xA0\x80!", Replacement + Replacement + Replacement + "!"}, // surrogate
        {"utf-16le", std::string_view("A\0B", 3), "A" + Replacement},              // odd length
        {"shift_jis", "\x93\xFA\x93", "\xE6\x97\xA5" + Replacement},               // lead byte last
        // Code points above U+10FFFF, which glibc passes on: one U+FFFD per UTF-8 byte.
        {"utf-8", "\xF4\x90\x80\x80", Replacement + Replacement + Replacement + Replacement},
        {"ucs-4", std::string_view("\0\0\0A\0\x11\0\0", 8),
         "A" + Replacement + Replacement + Replacement + Replacement},
    };
    for (const Conversion& c : cases) {
        EXPECT_EQ(ConvertToUtf8(c.bytes, c.label, converters), c.utf8)
            << c.label << " " << testing::PrintToString(std::string(c.bytes));
    }
}

TEST(ConvertToUtf8Test, LabelsThatNameNoCharsetGiveNothing) {
    ConverterCache converters;
    const std::string_view labels[] = {
        "x-foo", "", "windows-1252//TRANSLIT", "utf-8//IGNORE", std::string_view("utf-8\0x", 7),
    };
    for (const std::string_view label : labels) {
        EXPECT_EQ(ConvertToUtf8("Caf\xE9", label, converters), std::nullopt)
            << testing::PrintToString(std::string(label));
    }
}

TEST(ConvertToUtf8Test, TextLongerThanOneChunk) {
    ConverterCache converters;
    EXPECT_EQ(ConvertToUtf8(Repeat("\xE9", 1000), "windows-1252", converters),
              Repeat("\xC3\xA9", 1000));
    EXPECT_EQ(ConvertToUtf8(Repeat("\x81", 300), "windows-1252", converters),
              Repeat(Replacement, 300));
}

TEST(ConvertToUtf8Test, NoShiftStateCarriesOverToTheNextText) {
    ConverterCache converters;
    // Ends in the JIS X 0208 set without going back to ASCII.
    EXPECT_EQ(ConvertToUtf8("\x1B$B\x30\x21", "iso-2022-jp", converters), "\xE4\xBA\x9C");
    EXPECT_EQ(ConvertToUtf8("AB", "iso-2022-jp", converters), "AB");
}

TEST(ConvertToUtf8Test, ConvertersStayRightWhenMoreLabelsAreUsedThanKept) {
    ConverterCache converters;
    for (int round = 0; round < 3; ++round) {
        for (const Conversion& c : ManyCharsets) {
            EXPECT_EQ(ConvertToUtf8(c.bytes, c.label, converters), c.utf8)
                << c.label << " round " << round;
        }
        EXPECT_EQ(ConvertToUtf8("x", "x-foo", converters), std::nullopt);
    }
}

TEST(ConvertToUtf8Test, ThreadsConvertAtTheSameTime) {
    // A stateful charset, and texts that take many calls of iconv each: a converter shared
    // between threads would have its shift state reset or set by another thread on the way.
    const std::string jis = "\x1B$B" + Repeat("\x30\x21", 400);
    const std::string kanji = Repeat("\xE4\xBA\x9C", 400);
    const std::string ascii = Repeat("AB", 400);
    constexpr int Threads = 4;
    std::vector<int> wrong(Threads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            ConverterCache converters; // one per thread, as a converter holds state
            for (int i = 0; i < 300; ++i) {
                wrong[t] += ConvertToUtf8(jis, "iso-2022-jp", converters) != kanji;
                wrong[t] += ConvertToUtf8(ascii, "iso-2022-jp", converters) != ascii;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong, std::vector<int>(Threads, 0));
}

namespace {

// Bytes converted in pieces of PieceSize, or split once at SplitAt when PieceSize is 0.
std::string ConvertInPieces(std::string_view Label, std::size_t UnitSize, std::string_view Bytes,
                            std::size_t PieceSize, std::size_t SplitAt = 0) {
    Utf8StreamConverter converter(Label, UnitSize);
    std::string utf8;
    if (PieceSize == 0) {
        converter.Convert(Bytes.substr(0, SplitAt), utf8);
        converter.Convert(Bytes.substr(SplitAt), utf8);
    } else {
        for (std::size_t at = 0; at < Bytes.size(); at += PieceSize) {
            converter.Convert(Bytes.substr(at, PieceSize), utf8);
        }
    }
    converter.Finish(utf8);
    return utf8;
}

} // namespace

// However a text is cut into pieces, the pieces convert to what it converts to whole.
TEST(Utf8StreamConverterTest, PiecesGiveWhatTheWholeGives) {
    const std::string jis = "<title>\x1B$B<+8J>R2p\x1B(B x \x1B$B\x30\x21\x1B(J~\x1B(B</title>";
    const std::string jisUtf8 = "<title>\xE8\x87\xAA\xE5\xB7\xB1\xE7\xB4\xB9\xE4\xBB\x8B x "
                                "\xE4\xBA\x9C\xE2\x80\xBE</title>";
    const std::string utf16 = std::string("<\0t\0\xE9\0=\xD8\x00\xDE\x1A\x04\x1A\x1A", 14);
    const std::string utf16Utf8 = "<t\xC3\xA9\xF0\x9F\x98\x80\xD0\x9A\xE1\xA8\x9A";
    const struct {
        const char* label;
        std::size_t unitSize;
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {"ISO-2022-JP", 1, jis, jisUtf8},
        {"UTF-16LE", 2, utf16, utf16Utf8},
        // A bad unit is one U+FFFD, and what follows keeps its alignment.
        {"UTF-16LE", 2, std::string("a\0\x00\xDCz\0\x00\xD8", 8),
         "a" + Replacement + "z" + Replacement},
        {"UTF-16BE", 2, std::string("\0a\xDC\x00\0z", 6), "a" + Replacement + "z"},
        // A byte left over at the end, and a sequence cut short there, is one U+FFFD.
        {"UTF-16BE", 2, std::string("\0a\0", 3), "a" + Replacement},
        {"ISO-2022-JP", 1, "a\x1B$B\x30", "a" + Replacement},
        {"ISO-2022-JP", 1, "a\x80z", "a" + Replacement + "z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConvertInPieces(c.label, c.unitSize, c.bytes, c.bytes.size() + 1), c.utf8)
            << c.label << " whole";
        for (std::size_t split = 0; split <= c.bytes.size(); ++split) {
            EXPECT_EQ(ConvertInPieces(c.label, c.unitSize, c.bytes, 0, split), c.utf8)
                << c.label << " split at " << split;
        }
        for (const std::size_t size : {1, 2, 3, 5}) {
            EXPECT_EQ(ConvertInPieces(c.label, c.unitSize, c.bytes, size), c.utf8)
                << c.label << " in pieces of " << size;
        }
    }
}

TEST(Utf8StreamConverterTest, LabelsThatNameNoCharsetConvertNothing) {
    for (const std::string_view label : {"x-foo", "", "UTF-16LE//IGNORE"}) {
        Utf8StreamConverter converter(label, 1);
        EXPECT_FALSE(converter.Usable()) << label;
        std::string utf8;
        converter.Convert("abc", utf8);
        converter.Finish(utf8);
        EXPECT_EQ(utf8, "") << label;
    }
}
