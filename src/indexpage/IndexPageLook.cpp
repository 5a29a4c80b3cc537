#include "indexpage/IndexPageLook.h"

#include "page/GeneratedPage.h"

#include <string_view>

namespace sarnaby::indexpage {

using base::PageLinks, base::PageStyle;

namespace {

constexpr std::string_view RelativeBody = "<body data-links=\"relative\">";
constexpr std::string_view AbsoluteBody = "<body data-links=\"absolute\">";
constexpr std::string_view EmbeddedPicture = "<TR><TD> <IMG SRC=\"data:";
constexpr std::string_view PictureFile = "<TR><TD> <IMG SRC=\"FILE:///";

std::optional<PageLinks> LinksShownBy(const std::string& Text, std::string_view Relative,
                                      std::string_view Absolute) {
    const std::size_t relative = Text.find(Relative);
    const std::size_t absolute = Text.find(Absolute);
    if (relative == absolute) { // neither
        return std::nullopt;
    }
    return relative < absolute ? PageLinks::Relative : PageLinks::Absolute;
}

} // namespace

IndexPageLook LookOfIndexText(const std::string& Text) {
    if (Text.starts_with(page::ModernPageFirstLine)) {
        return {PageStyle::Modern, LinksShownBy(Text, RelativeBody, AbsoluteBody)};
    }
    return {PageStyle::Classic, LinksShownBy(Text, EmbeddedPicture, PictureFile)};
}

} // namespace sarnaby::indexpage
