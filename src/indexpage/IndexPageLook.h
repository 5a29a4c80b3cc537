// What an index page of the program's own tells of the run that wrote it: its style and its
// link form and the language of a modern page, so that a later run can keep them.
#pragma once

#include "base/RunConfig.h"

#include <optional>
#include <string>

namespace sarnaby::indexpage {

struct IndexPageLook {
    std::optional<base::PageStyle> Style; // none for no page of ours
    std::optional<base::PageLinks> Links; // none when the page says none
    // The language of a modern page's texts, from its lang; none for a classic page, and for a
    // language the program has no texts in.
    std::optional<std::string> Language = std::nullopt;
};

// The look of the text of one of the program's index pages. A classic page tells its link form
// by the pictures of its rows, so one without rows tells none.
IndexPageLook LookOfIndexText(const std::string& Text);

// The language of the texts of a modern page of ours or a search page, Text: the primary
// language of its html tag's lang, where it is a page language (base/PageCatalogue.h).
std::optional<std::string> PageLanguageShownBy(const std::string& Text);

} // namespace sarnaby::indexpage
