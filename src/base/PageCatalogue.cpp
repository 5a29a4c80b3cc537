/*
 * Looks page texts up by their English singular in catalogues built into the program, and settles
 * which language a page is written in. TextInLanguage picks the catalogue, CatalogueText searches
 * it by halving, and the result is cut to the form that fits the count. Reads past a catalogue's
 * end yield zero or an empty text, and a failed lookup falls back to English, so callers get no
 * error.
 */
#include "base/PageCatalogue.h"

#include <algorithm>
#include <clocale>
#include <vector>

namespace sarnaby::base {

namespace {

// The header's words (msgfmt writes the catalogue in the machine's order, little-endian here).
constexpr std::uint32_t MoMagic = 0x950412de;
constexpr std::size_t CountAt = 8;
constexpr std::size_t OriginalsAt = 12;
constexpr std::size_t TranslationsAt = 16;

// Zero for a word past the end also makes an empty or short Bytes fail the MoMagic test.
std::uint32_t WordAt(std::span<const unsigned char> Bytes, std::size_t At) {
    if (At + 4 > Bytes.size()) {
        return 0;
    }
    return static_cast<std::uint32_t>(Bytes[At]) | static_cast<std::uint32_t>(Bytes[At + 1]) << 8U |
           static_cast<std::uint32_t>(Bytes[At + 2]) << 16U |
           static_cast<std::uint32_t>(Bytes[At + 3]) << 24U;
}

// String Index of the table at Table: each entry is its length and its offset; empty where
// it would reach past the end.
std::string_view StringAt(std::span<const unsigned char> Bytes, std::size_t Table,
                          std::size_t Index) {
    const std::size_t length = WordAt(Bytes, Table + Index * 8);
    const std::size_t offset = WordAt(Bytes, Table + Index * 8 + 4);
    // The offset is tested first, so that the subtraction cannot wrap below zero.
    if (offset > Bytes.size() || length > Bytes.size() - offset) {
        return {};
    }
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the catalogue's text bytes.
    return {reinterpret_cast<const char*>(Bytes.data()) + offset, length};
}

// The text up to its first NUL: a counting text's key is its singular.
std::string_view FirstForm(std::string_view Text) {
    return Text.substr(0, Text.find('\0'));
}

const BuiltInCatalogue* CatalogueOf(std::string_view Language) {
    const auto catalogues = BuiltInCatalogues();
    const auto found = std::ranges::find(catalogues, Language, &BuiltInCatalogue::Language);
    return found == catalogues.end() ? nullptr : &*found;
}

} // namespace

std::optional<std::string_view> CatalogueText(std::span<const unsigned char> Bytes,
                                              std::string_view English) {
    // In a .mo file the empty original holds the catalogue's header entry, which must not be shown
    // as a translation.
    if (WordAt(Bytes, 0) != MoMagic || English.empty()) {
        return std::nullopt;
    }
    const std::size_t originals = WordAt(Bytes, OriginalsAt);
    const std::size_t translations = WordAt(Bytes, TranslationsAt);
    // msgfmt sorts the originals, so they are found by halving.
    std::size_t low = 0;
    std::size_t high = WordAt(Bytes, CountAt);
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const std::string_view original = FirstForm(StringAt(Bytes, originals, middle));
        if (original == English) {
            // The two tables run in parallel, so an original's index is also its translation's.
            // All forms are returned, for TextInLanguage to choose from.
            return StringAt(Bytes, translations, middle);
        }
        if (original < English) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return std::nullopt;
}

bool IsPageLanguage(std::string_view Language) {
    return Language == EnglishLanguage || CatalogueOf(Language) != nullptr;
}

std::string PageLanguageList() {
    std::vector<std::string_view> languages{EnglishLanguage};
    for (const BuiltInCatalogue& catalogue : BuiltInCatalogues()) {
        languages.push_back(catalogue.Language);
    }
    std::ranges::sort(languages);
    std::string list;
    for (const std::string_view language : languages) {
        list.append(list.empty() ? "" : ", ").append(language);
    }
    return list;
}

std::string PageLanguageOfLocale(std::string_view LocaleName) {
    // The language ends at the territory, codeset or modifier, whichever comes first:
    // "ca@valencia" is looked up as "ca".
    const std::string_view language = LocaleName.substr(0, LocaleName.find_first_of("_.@"));
    return CatalogueOf(language) != nullptr ? std::string(language) : std::string(EnglishLanguage);
}

std::string RunPageLanguage() {
    // A null second argument only asks for the current locale, so the user's language is seen only
    // after the program has called setlocale to take it over; until then the answer is "C".
    const char* name = std::setlocale(LC_MESSAGES, nullptr);
    return PageLanguageOfLocale(name != nullptr ? name : "C");
}

std::string TextInLanguage(std::string_view Language, std::string_view Singular,
                           std::string_view PluralText, std::uint64_t Count) {
    const std::string_view english = Count == 1 || PluralText.empty() ? Singular : PluralText;
    const BuiltInCatalogue* catalogue = CatalogueOf(Language);
    const std::optional<std::string_view> text =
        catalogue == nullptr ? std::nullopt : CatalogueText(catalogue->Bytes, Singular);
    if (!text) {
        return std::string(english);
    }
    const std::size_t nul = text->find('\0');
    if (Count == 1 || PluralText.empty() || nul == std::string_view::npos) {
        return std::string(FirstForm(*text));
    }
    // With Count 3 and the translation "Seite", NUL, "Seiten", nul is 5 and the text from 6 on
    // gives "Seiten"; FirstForm cuts off a further form.
    return std::string(FirstForm(text->substr(nul + 1)));
}

} // namespace sarnaby::base
