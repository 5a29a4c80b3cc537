// Text in a charset that glibc's iconv knows, converted to UTF-8, whole or as it arrives.
#pragma once

#include <cstddef>
#include <iconv.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sarnaby::page {

// The converters to UTF-8 that one thread opened, for the labels it used last (failures
// included): opening one reads glibc's module list, which costs far more than converting a
// title. One per thread, as a converter holds state and must not be shared; the converters are
// closed with it.
class ConverterCache {
  public:
    ConverterCache() = default;
    ConverterCache(const ConverterCache&) = delete;
    ConverterCache& operator=(const ConverterCache&) = delete;
    ~ConverterCache();

    // The converter from Label to UTF-8, or (iconv_t)-1 when iconv does not know Label. It
    // stays open until MaxEntries other labels have been asked for since.
    iconv_t ConverterFor(std::string_view Label);

    static constexpr std::size_t MaxEntries = 8;

  private:
    struct Entry {
        std::string Label;
        iconv_t Converter;
    };

    std::vector<Entry> entries_; // the one used last first
};

// Bytes in the charset named Label, as UTF-8. Each byte that cannot be converted (undefined
// in that charset, or part of a malformed or cut-short sequence) becomes one U+FFFD, and the
// conversion goes on after it. The result is always valid UTF-8: a code point above U+10FFFF
// that iconv lets through becomes one U+FFFD for each of its bytes. std::nullopt when iconv knows
// no charset by that name; an empty label and one holding '/' (iconv would read what follows as
// options) or a NUL count as unknown. Letter case does not matter. The converter is taken from
// Converters, so converting many texts opens few.
std::optional<std::string> ConvertToUtf8(std::string_view Bytes, std::string_view Label,
                                         ConverterCache& Converters);

// Text in the charset named Label that arrives in pieces, converted to UTF-8 piece by piece: a
// character split between two pieces is converted whole with the next one, and the shift state
// of a stateful charset (ISO-2022-JP) goes on from piece to piece. Each sequence that cannot be
// converted becomes one U+FFFD, and the conversion goes on UnitSize bytes after its start (2 for
// UTF-16, whose code units are two bytes, so that one bad unit does not shift all that
// follows). The result is always valid UTF-8. The labels are those of ConvertToUtf8.
class Utf8StreamConverter {
  public:
    Utf8StreamConverter(std::string_view Label, std::size_t UnitSize);
    ~Utf8StreamConverter();
    Utf8StreamConverter(const Utf8StreamConverter&) = delete;
    Utf8StreamConverter& operator=(const Utf8StreamConverter&) = delete;

    // False when iconv knows no charset by that name: Convert and Finish then give nothing.
    bool Usable() const;
    // Appends to Utf8 the text of the next piece, up to a character it cuts off at its end,
    // whose bytes wait for the next piece.
    void Convert(std::string_view Piece, std::string& Utf8);
    // The end of the text: a character still cut short becomes one U+FFFD.
    void Finish(std::string& Utf8);

  private:
    iconv_t converter_;
    std::size_t unitSize_;
    std::string cut_; // the bytes of a character that the last piece cut off
};

} // namespace sarnaby::page
