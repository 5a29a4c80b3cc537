#include "searchpage/SearchPage.h"

#include "base/Paths.h"
#include "indexpage/HtmlText.h"
#include "searchpage/SearchFiles.h"
#include "searchpage/SearchPageScript.h"
#include "settings/Settings.h"

namespace {

constexpr std::string_view Style = R"CSS(body { font-family: sans-serif; margin: 1em; }
form { display: flex; flex-wrap: wrap; gap: 0.5em; align-items: center; }
#q { flex: 1 1 20em; font-size: 1.1em; padding: 0.3em; }
#results { padding-left: 2em; }
#results li { margin: 0.4em 0; }
#results a { font-weight: bold; }
#results span { margin-left: 1em; font-size: 0.9em; }
#results .path { display: block; margin-left: 0; }
@media (prefers-color-scheme: dark) {
  body { background: #121212; color: #e8e8e8; }
  a { color: #8ab4f8; }
  a:visited { color: #c58af9; }
}
)CSS";

// Lines end with CR LF, as in the index pages.
std::string WithCrLf(std::string_view Text) {
    std::string out;
    for (const char c : Text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

std::string BaseAddress(const std::string& TopDir, int32_t Links) {
    if (Links == RelativeLinks) {
        return {};
    }
    return FileAddress(TopDir.ends_with('/') ? TopDir : TopDir + "/");
}

} // namespace

std::string SearchPageText(const std::string& TopDir, int FileCount, int32_t Links) {
    const std::string name = LastPathPart(TopDir);
    const std::string title = EscapeHtmlText("Sarnaby search: " + (name.empty() ? TopDir : name));
    std::string page(SearchPageHead);
    page += WithCrLf(
        "<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<meta name=\"color-scheme\" content=\"light dark\">\n<title>" +
        title + "</title>\n<style>\n" + std::string(Style) +
        "</style>\n</head>\n<body data-files=\"" + std::to_string(FileCount) + "\" data-base=\"" +
        EscapeHtmlText(BaseAddress(TopDir, Links)) + "\">\n<main>\n<h1>" + title +
        "</h1>\n<form id=\"search\" role=\"search\">\n"
        "<label for=\"q\">Find pages</label>\n"
        "<input id=\"q\" type=\"search\" autocomplete=\"off\" spellcheck=\"false\" autofocus>\n"
        "<label for=\"kind\">Kind</label>\n<select id=\"kind\">\n<option value=\"\">all</option>\n"
        "<option value=\"T\">text</option>\n<option value=\"F\">form</option>\n"
        "<option value=\"J\">JPEG</option>\n<option value=\"G\">GIF</option>\n"
        "<option value=\"I\">picture</option>\n</select>\n</form>\n"
        "<p id=\"count\" role=\"status\" aria-live=\"polite\"></p>\n"
        "<ol id=\"results\" aria-label=\"Results\"></ol>\n"
        "<button type=\"button\" id=\"more\" hidden>more</button>\n</main>\n<script>\n" +
        std::string(SearchPageScript()) + "</script>\n</body>\n</html>\n");
    return page;
}
