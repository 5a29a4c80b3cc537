/*
 * Reads back from a finished index page the style, link form and language it was written with, by
 * looking for fixed strings. The first line decides the style, and the style decides which pair of
 * strings tells the link form. The strings must match what the styles write byte for byte.
 */
#include "indexpage/IndexPageLook.h"

#include "base/PageCatalogue.h"
#include "page/GeneratedPage.h"

#include <string_view>
#include <utility>

namespace sarnaby::indexpage {

using base::PageLinks, base::PageStyle;

namespace {

constexpr std::string_view RelativeBody = "<body data-links=\"relative\">";
constexpr std::string_view AbsoluteBody = "<body data-links=\"absolute\">";
// Relative links go with embedded pictures and absolute ones with picture files, as
// IndexPageTexts::PictureAddress chooses.
constexpr std::string_view EmbeddedPicture = "<TR><TD> <IMG SRC=\"data:";
constexpr std::string_view PictureFile = "<TR><TD> <IMG SRC=\"FILE:///";

std::optional<PageLinks> LinksShownBy(const std::string& Text, std::string_view Relative,
                                      std::string_view Absolute) {
    const std::size_t relative = Text.find(Relative);
    const std::size_t absolute = Text.find(Absolute);
    // The string found first wins. A missing one is at npos, the largest position, so it loses to
    // one that is present.
    if (relative == absolute) { // neither
        return std::nullopt;
    }
    return relative < absolute ? PageLinks::Relative : PageLinks::Absolute;
}

} // namespace

std::optional<std::string> PageLanguageShownBy(const std::string& Text) {
    constexpr std::string_view LangStart = "\r\n<html lang=\"";
    const std::size_t at = Text.find(LangStart);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t from = at + LangStart.size();
    // A region is cut off: a lang of "pt-BR" gives "pt".
    const std::size_t end = Text.find_first_of("-\"", from);
    if (end == std::string::npos) {
        return std::nullopt;
    }
    std::string language = Text.substr(from, end - from);
    return base::IsPageLanguage(language) ? std::optional(std::move(language)) : std::nullopt;
}

IndexPageLook LookOfIndexText(const std::string& Text) {
    if (Text.starts_with(page::ModernPageFirstLine)) {
        return {PageStyle::Modern, LinksShownBy(Text, RelativeBody, AbsoluteBody),
                PageLanguageShownBy(Text)};
    }
    return {PageStyle::Classic, LinksShownBy(Text, EmbeddedPicture, PictureFile)};
}

} // namespace sarnaby::indexpage
