// The texts of a modern index page that do not come from its rows' markup: readable sizes,
// the note of a redirect page, and a user's style sheet made safe to stand
// inside the page.
#pragma once

#include "page/PageRecord.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sarnaby::indexpage {

// Bytes as a person reads them: "512 B", "1.2 KiB", "3.0 MiB" (binary units, one decimal).
std::string ReadableSize(int64_t Bytes);

// What follows the link of a redirect page, whose refresh sends the reader on to Target:
// " <span class="redirect">→ target</span>", the target as HTML text; empty when Target is.
std::string RedirectNoteHtml(std::string_view Target);

// The end that at least four in five of the titles share, where there are two or more: the
// longest that begins at " — ", " - " or " | " (the dash also as "&mdash;" or "&#8212;") in each
// title that has it, after some text; empty when none is shared so.
std::string SharedTitleEnd(std::span<const page::PageRecord> Pages);

// A page's title to stand in a quoted attribute: as PageTitleHtml, and '"' as "&quot;".
std::string TitleAttributeHtml(std::string_view Title);

// CSS text to put inside a <style> element: every '<' as the CSS escape "\3C " (which no CSS
// rule needs outside strings, and inside one it means the same), so that no text can end the
// element or begin a line with markup; bytes that are not UTF-8 as U+FFFD, control
// characters other than tab as blanks, and every line ended by CR LF.
std::string StyleSheetText(std::string_view Css);

} // namespace sarnaby::indexpage
