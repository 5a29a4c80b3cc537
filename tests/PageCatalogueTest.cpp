/*
 * Checks the lookup of page texts at two levels. TextInLanguage and PageLanguageOfLocale work with
 * language and locale names and fall back to English, while CatalogueText is given the raw bytes
 * of one catalogue and answers with an empty optional when they cannot serve. German() supplies
 * the built-in bytes from which the damaged and shortened catalogues are made.
 */
#include "base/PageCatalogue.h"

#include <gtest/gtest.h>

#include <vector>

namespace sarnaby::base {
namespace {

// Throws when there is no "de" entry, as a reference cannot stand for nothing; GoogleTest reports
// the exception as a failure of the calling test.
const BuiltInCatalogue& German() {
    for (const BuiltInCatalogue& catalogue : BuiltInCatalogues()) {
        if (catalogue.Language == "de") {
            return catalogue;
        }
    }
    throw std::logic_error("no German catalogue built in");
}

TEST(PageCatalogueTest, TextsComeFromTheChosenLanguageWhateverTheLocale) {
    EXPECT_EQ(TextInLanguage("de", "No page found"), "Keine Seite gefunden");
    EXPECT_EQ(TextInLanguage("en", "No page found"), "No page found");
    EXPECT_EQ(TextInLanguage("fr", "No page found"), "No page found");
    // A text the catalogue lacks stays English.
    EXPECT_EQ(TextInLanguage("de", "no such text in any catalogue"),
              "no such text in any catalogue");
}

TEST(PageCatalogueTest, CountingTextsTakeTheFormOfTheirCount) {
    struct Case {
        std::string_view language;
        std::uint64_t count;
        std::string_view text;
    };
    // Zero takes the plural in both languages. The expected texts still hold %1: the lookup picks
    // the form but does not put the count in.
    const std::vector<Case> cases = {
        {"de", 1, "%1 Seite"}, {"de", 0, "%1 Seiten"}, {"de", 2, "%1 Seiten"},
        {"en", 1, "%1 page"},  {"en", 0, "%1 pages"},  {"en", 21, "%1 pages"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextInLanguage(c.language, "%1 page", "%1 pages", c.count), c.text)
            << c.language << " " << c.count;
    }
}

TEST(PageCatalogueTest, AnythingButACatalogueHasNoTexts) {
    const std::span<const unsigned char> german = German().Bytes;
    ASSERT_TRUE(CatalogueText(german, "Search"));
    EXPECT_EQ(*CatalogueText(german, "Search"), "Suche");
    EXPECT_FALSE(CatalogueText(german, ""));
    EXPECT_FALSE(CatalogueText({}, "Search"));
    EXPECT_FALSE(CatalogueText(german.first(12), "Search"));
    std::vector<unsigned char> wrongMagic(german.begin(), german.end());
    // Flipping all eight bits changes the byte whatever it held. The vector is a copy because the
    // built-in bytes are const.
    wrongMagic[0] ^= 0xff;
    EXPECT_FALSE(CatalogueText(wrongMagic, "Search"));
    // A catalogue cut short finds nothing past its end and reads nothing there (the sanitizer
    // sees that).
    for (const std::size_t size : {std::size_t{28}, german.size() / 2, german.size() - 1}) {
        // A shortened catalogue may still hold the text whole, so both outcomes pass. A text that
        // is found must be a view into the original bytes that ends at or before the cut.
        const std::optional<std::string_view> text = CatalogueText(german.first(size), "Search");
        EXPECT_TRUE(!text || text->data() + text->size() <=
                                 reinterpret_cast<const char*>(german.data()) + size)
            << size;
    }
}

TEST(PageCatalogueTest, ALocaleGivesItsLanguageWhereThereAreTextsInIt) {
    struct Case {
        std::string_view locale;
        std::string_view language;
    };
    // Territory, codeset and modifier are dropped, so de_AT@euro gives de. A hyphen does not
    // separate a territory, so de-DE ends up as en, just like a language without a catalogue.
    const std::vector<Case> cases = {
        {"C", "en"},           {"POSIX", "en"},       {"C.UTF-8", "en"}, {"", "en"},
        {"de_DE.UTF-8", "de"}, {"de_AT@euro", "de"},  {"de", "de"},      {"en_GB", "en"},
        {"fr_FR.UTF-8", "en"}, {"\"><script>", "en"}, {"de-DE", "en"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PageLanguageOfLocale(c.locale), c.language) << c.locale;
    }
}

TEST(PageCatalogueTest, ThePageLanguagesAreEnglishAndThoseOfTheCatalogues) {
    EXPECT_TRUE(IsPageLanguage("en"));
    EXPECT_TRUE(IsPageLanguage("de"));
    EXPECT_FALSE(IsPageLanguage("fr"));
    EXPECT_FALSE(IsPageLanguage("de-DE"));
    EXPECT_FALSE(IsPageLanguage(""));
    EXPECT_EQ(PageLanguageList(), "de, en");
}

} // namespace
} // namespace sarnaby::base
