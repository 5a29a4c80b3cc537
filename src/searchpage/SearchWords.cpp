/*
 * Turns UTF-8 text into the words a search compares. The whole text is first folded to UTF-32,
 * then cut into runs of word characters, and each run is split into plain words and CJK pairs,
 * which go back to UTF-8 one by one. Cutting comes after folding, so the character tests see
 * lower-case, decomposed text. For titles and headings a second buffer gathers the runs that
 * separators join and goes through the same splitting. Results are appended to the caller's
 * vector, so the words of several texts can gather in one.
 */
#include "searchpage/SearchWords.h"

#include <algorithm>

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace sarnaby::searchpage {

namespace {

bool IsWordCharacter(UChar32 C) {
    if (C < 0x80) {
        return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9');
    }
    // Marks count because folding drops only U+0300 to U+036F: a vowel sign of another script
    // stays in the text and must not cut its word in two.
    return (U_GET_GC_MASK(C) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

bool IsSeparator(UChar32 C) {
    return C == '_' || C == '-' || C == '.' || C == ':' || C == '/';
}

// Han (with its extensions and compatibility forms), the kana and the CJK symbols' letters.
bool IsCjk(UChar32 C) {
    return (C >= 0x3040 && C <= 0x30FF) || (C >= 0x3400 && C <= 0x4DBF) ||
           (C >= 0x4E00 && C <= 0x9FFF) || (C >= 0xF900 && C <= 0xFAFF) ||
           (C >= 0x20000 && C <= 0x3FFFF);
}

// Text folded as the page's script folds it: toLowerCase, NFKD, without U+0300 to U+036F,
// the sharp s as "ss".
std::u32string Folded(std::string_view Text) {
    if (std::ranges::all_of(Text, [](char C) { return static_cast<unsigned char>(C) < 0x80; })) {
        std::u32string folded(Text.size(), U'\0'); // most text: nothing for ICU to do
        std::ranges::transform(Text, folded.begin(), [](char C) {
            return static_cast<char32_t>(C >= 'A' && C <= 'Z' ? C - 'A' + 'a' : C);
        });
        return folded;
    }
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(Text.data(), static_cast<int32_t>(Text.size())));
    // Lower case comes first, so that a capital sharp s (U+1E9E) is already U+00DF when the loop
    // below looks for it. The root locale keeps the result independent of the user's language.
    text.toLower(icu::Locale::getRoot());
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
    if (U_SUCCESS(status)) {
        text = nfkd->normalize(text, status);
    }
    std::u32string folded;
    // ICU holds UTF-16, so the index moves by whole code points: a surrogate pair is one step and
    // one character of the result.
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        if (c >= 0x300 && c <= 0x36F) {
            continue;
        }
        if (c == 0xDF) {
            folded += U"ss";
        } else {
            folded += static_cast<char32_t>(c);
        }
    }
    return folded;
}

std::string Utf8(std::u32string_view Text) {
    std::string out;
    if (std::ranges::all_of(Text, [](char32_t C) { return C < 0x80; })) {
        out.resize(Text.size());
        std::ranges::transform(Text, out.begin(), [](char32_t C) { return static_cast<char>(C); });
        return out;
    }
    icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(Text.data()),
                                  static_cast<int32_t>(Text.size()))
        .toUTF8String(out);
    return out;
}

// The words of Run, a run of word characters: its CJK stretches as overlapping pairs, the
// rest as words.
void AddRunWords(std::u32string_view Run, std::vector<std::string>& Words) {
    // Each pass takes the longest stretch that is all CJK or all not: "x1" followed by three Han
    // characters A, B, C gives "x1", "AB" and "BC".
    for (std::size_t start = 0; start < Run.size();) {
        const bool cjk = IsCjk(static_cast<UChar32>(Run[start]));
        std::size_t end = start;
        while (end < Run.size() && IsCjk(static_cast<UChar32>(Run[end])) == cjk) {
            ++end;
        }
        const std::u32string_view stretch = Run.substr(start, end - start);
        if (!cjk || stretch.size() == 1) {
            Words.push_back(Utf8(stretch));
        } else {
            for (std::size_t i = 0; i + 1 < stretch.size(); ++i) {
                Words.push_back(Utf8(stretch.substr(i, 2)));
            }
        }
        start = end;
    }
}

} // namespace

void LoadWordRules() {
    // The text has bytes above 0x7F, so Folded goes past its ASCII shortcut and into ICU. As a
    // function's static it is set once, even when several threads call.
    static const bool loaded =
        !SearchWords("\xC3\x84\xC3\x9F\xE6\x96\x87", WordForm::Plain).empty();
    (void)loaded;
}

std::vector<std::string> SearchWords(std::string_view Text, WordForm Form) {
    std::vector<std::string> words;
    AddSearchWords(Text, Form, words);
    return words;
}

void AddSearchWords(std::string_view Text, WordForm Form, std::vector<std::string>& Words) {
    const std::u32string text = Folded(Text);
    const bool compounds = Form == WordForm::WithCompounds;
    // A compound: word runs joined by separators, of compoundParts runs.
    std::u32string compound;
    int compoundParts = 0;
    const auto endCompound = [&] {
        // A single run was already added by the loop below, so only joined ones are added here:
        // "x-1 y" gives x, 1, x1, y.
        if (compoundParts > 1) {
            AddRunWords(compound, Words);
        }
        compound.clear();
        compoundParts = 0;
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<UChar32>(text[i]);
        if (!IsWordCharacter(c)) {
            // A separator leaves the compound open, even several in a row; another character ends
            // it.
            if (!IsSeparator(c)) {
                endCompound();
            }
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && IsWordCharacter(static_cast<UChar32>(text[end]))) {
            ++end;
        }
        const std::u32string_view run = std::u32string_view(text).substr(i, end - i);
        AddRunWords(run, Words);
        if (compounds) { // plain text needs no compound, which would only cost its copies
            compound += run;
            ++compoundParts;
        }
        i = end;
    }
    endCompound();
}

} // namespace sarnaby::searchpage
