// The languages the modern index pages and the search page are written in, and their texts.
// A tree keeps the language of its pages whatever the locale of a later run, so the pages take
// their texts from catalogues built into the program (compiled from po/ by the build), not from
// the catalogue of the run's locale.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace sarnaby::base {

// A catalogue as msgfmt writes it (a .mo file), for one language.
struct BuiltInCatalogue {
    std::string_view Language; // "de"
    std::span<const unsigned char> Bytes;
};

// The catalogues built into the program, one per translated language (generated from po/).
std::span<const BuiltInCatalogue> BuiltInCatalogues();

// The translation of English (its whole msgstr, the forms of a counting text parted by NULs) in
// the .mo catalogue Bytes; none where it has none, or where Bytes is no catalogue.
std::optional<std::string_view> CatalogueText(std::span<const unsigned char> Bytes,
                                              std::string_view English);

// English is the language of the table's own texts; the others are those of the catalogues.
inline constexpr std::string_view EnglishLanguage = "en";

// True for a language that pages can be written in: "en" and each built-in catalogue's.
bool IsPageLanguage(std::string_view Language);

// The page languages, "de, en", as a usage error lists them.
std::string PageLanguageList();

// The page language of a locale's name ("de_DE.UTF-8" gives "de"); "en" for a locale whose
// language has no catalogue, and for C and POSIX.
std::string PageLanguageOfLocale(std::string_view LocaleName);

// The page language of the run's LC_MESSAGES.
std::string RunPageLanguage();

// Singular (or the form of Singular and PluralText that fits Count) in Language; the English
// text where Language is English or its catalogue lacks the text. The catalogues' languages
// count as English and German do: one form for 1, the other for any other number.
std::string TextInLanguage(std::string_view Language, std::string_view Singular,
                           std::string_view PluralText = {}, std::uint64_t Count = 1);

} // namespace sarnaby::base
