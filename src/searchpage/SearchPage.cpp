#include "searchpage/SearchPage.h"

#include "base/Messages.h"
#include "base/Paths.h"
#include "indexpage/HtmlText.h"
#include "indexpage/IndexPage.h"
#include "indexpage/ModernPageAssets.h"
#include "searchpage/SearchFiles.h"
#include "searchpage/SearchPageScript.h"

#include <algorithm>
#include <cstdlib>

namespace sarnaby::searchpage {

namespace Msg = base::Msg;
using base::LastPathPart, base::PageLinks;
using indexpage::EscapeHtmlText, indexpage::MsgHtml;

namespace {

// What the search page adds to the modern index pages' look, which it shares.
constexpr std::string_view Style =
    R"CSS(#search{display:flex;flex-wrap:wrap;gap:.3rem .5rem;align-items:center;flex:1 1 20rem;min-width:0}
#search input,#search select{font:inherit;padding:.25rem .5rem;border:1px solid var(--line);border-radius:.3rem;background:var(--bg);color:inherit}
#q{flex:1 1 6rem;min-width:0}
#count{margin:.4rem 0;color:var(--muted)}
#results{list-style:none;margin:0;padding:0}
#results li{padding:.4rem 0;border-bottom:1px solid var(--line);overflow-wrap:anywhere}
#results span{margin-right:1em;font-size:.9em;color:var(--muted)}
#results .path{display:block}
#results .redirect{margin-left:.5em}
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

constexpr std::string_view DataFilesStart = "<body data-files=\"";

std::string JoinedNames(const std::vector<std::string>& Names) {
    std::string joined;
    for (const std::string& name : Names) {
        joined.append(joined.empty() ? "" : " ").append(name);
    }
    return joined;
}

// The attributes of a page that searches the pages' text too; none for one of titles alone.
std::string TextAttributes(const SearchTextFiles* Text) {
    if (Text == nullptr) {
        return {};
    }
    return " data-words=\"" + EscapeHtmlText(JoinedNames(Text->Words)) + "\" data-word-starts=\"" +
           EscapeHtmlText(JoinedNames(Text->WordStarts)) + "\" data-records=\"" +
           EscapeHtmlText(JoinedNames(Text->Records)) + "\" data-pages=\"" +
           std::to_string(Text->Pages) + "\" data-word-mean=\"" + std::to_string(Text->MeanStep) +
           "\"" +
           (Text->WordsDelta.empty()
                ? std::string()
                : " data-words-delta=\"" + EscapeHtmlText(Text->WordsDelta) + "\"");
}

// The names of ours in List, parted by blanks.
void AddOwnNames(std::string_view List, std::vector<std::string>& Names) {
    for (std::size_t from = 0; from < List.size();) {
        const std::size_t blank = std::min(List.find(' ', from), List.size());
        const std::string_view name = List.substr(from, blank - from);
        if (page::OwnFileKindOfName(name) == page::OwnFileKind::SearchData) {
            Names.emplace_back(name);
        }
        from = blank + 1;
    }
}

// The value of the attribute that Start begins in the body of Page: up to the next '"'. The
// body's tag is the first place where a page of ours has "<body": nothing before it is looked
// at, so that no title can give one.
std::string_view AttributeAfter(std::string_view Page, std::string_view Start) {
    Page.remove_prefix(std::min(Page.find(DataFilesStart), Page.size()));
    const std::size_t start = Page.find(Start);
    if (start == std::string_view::npos) {
        return {};
    }
    Page.remove_prefix(start + Start.size());
    return Page.substr(0, Page.find('"'));
}

// The address the data's paths below TopDir are read from, in a page in PageDir (empty: TopDir).
std::string BaseAddress(const std::string& TopDir, const std::string& PageDir, PageLinks Links) {
    if (Links == PageLinks::Relative) {
        return PageDir.empty() || PageDir == TopDir
                   ? std::string()
                   : indexpage::RelativeAddress(PageDir, TopDir) + "/";
    }
    return indexpage::FileAddress(TopDir.ends_with('/') ? TopDir : TopDir + "/");
}

// The way back to the tree's top index page, which stands beside the search page in PageDir
// (empty: TopDir), and the page's heading as the current place.
std::string Breadcrumbs(const std::string& TopDir, const std::string& PageDir, PageLinks Links,
                        std::string_view Language) {
    const std::string& pageDir = PageDir.empty() ? TopDir : PageDir;
    const std::string top = indexpage::IndexPathOf(pageDir);
    const std::string address = Links == PageLinks::Relative
                                    ? indexpage::RelativeAddress(pageDir, top)
                                    : indexpage::FileAddress(top);
    return "<nav aria-label=\"" + MsgHtml(Language, Msg::BreadcrumbsLabel) +
           "\"><ol><li><a href=\"" + EscapeHtmlText(address) + "\">" +
           indexpage::NameHtml(LastPathPart(TopDir)) + "</a></li><li aria-current=\"page\"><h1>" +
           MsgHtml(Language, Msg::SearchPageHeading) + "</h1></li></ol></nav>";
}

// The box and the choice of kind, the kinds' names as the script shows them in the results.
std::string SearchForm(std::string_view Language) {
    const auto option = [Language](std::string_view Value, int Message) {
        return "<option value=\"" + std::string(Value) + "\">" + MsgHtml(Language, Message) +
               "</option>\n";
    };
    return "<form id=\"search\" role=\"search\">\n<label for=\"q\">" +
           MsgHtml(Language, Msg::FindPagesLabel) +
           "</label>\n<input id=\"q\" type=\"search\" autocomplete=\"off\" spellcheck=\"false\" "
           "autofocus>\n<label for=\"kind\">" +
           MsgHtml(Language, Msg::KindLabel) + "</label>\n<select id=\"kind\">\n" +
           option("", Msg::AllKinds) + option("T", Msg::TextKind) + option("F", Msg::FormKind) +
           "<option value=\"J\">JPEG</option>\n<option value=\"G\">GIF</option>\n" +
           option("I", Msg::PictureKind) + "</select>\n</form>\n";
}

// The line that counts the results, with its texts as data for the script: %1 stays for it.
std::string CountLine(std::string_view Language) {
    const auto form = [Language](int Message, unsigned long Count) {
        return EscapeHtmlText(base::GetCountMsgTextIn(Language, Message, Count));
    };
    return "<p id=\"count\" role=\"status\" aria-live=\"polite\" data-loading=\"" +
           MsgHtml(Language, Msg::ResultsLoading) + "\" data-none=\"" +
           MsgHtml(Language, Msg::NoPageFound) + "\" data-found-one=\"" + form(Msg::PagesFound, 1) +
           "\" data-found-many=\"" + form(Msg::PagesFound, 2) + "\" data-so-far-one=\"" +
           form(Msg::PagesFoundSoFar, 1) + "\" data-so-far-many=\"" +
           form(Msg::PagesFoundSoFar, 2) + "\"></p>\n";
}

// The page in Language, titled after TopDir, whose body has the attributes Body (data-files
// first), and whose way back leads to the index page beside it in PageDir (empty: TopDir).
std::string PageWithBody(const std::string& TopDir, const std::string& PageDir,
                         const std::string& Body, PageLinks Links, std::string_view Language,
                         bool SearchText) {
    const std::string name = LastPathPart(TopDir);
    const std::string title =
        MsgHtml(Language, Msg::SearchPageTitle, EscapeHtmlText(name.empty() ? TopDir : name));
    std::string page(SearchText ? page::SearchTextPageHead : page::SearchPageHead);
    page += WithCrLf("<html lang=\"" + std::string(Language) +
                     "\">\n<head>\n<meta charset=\"utf-8\">\n"
                     "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                     "<meta name=\"color-scheme\" content=\"light dark\">\n<title>" +
                     title + "</title>\n<style>\n") +
            std::string(indexpage::ModernPageCss) +
            WithCrLf(std::string(Style) + "</style>\n</head>\n" + std::string(DataFilesStart) +
                     Body + ">\n<header>\n" + Breadcrumbs(TopDir, PageDir, Links, Language) + "\n" +
                     SearchForm(Language) + "</header>\n<main>\n" + CountLine(Language) +
                     "<ol id=\"results\" aria-label=\"" + MsgHtml(Language, Msg::ResultsLabel) +
                     "\"></ol>\n<button type=\"button\" id=\"more\" hidden>" +
                     MsgHtml(Language, Msg::MoreResults) + "</button>\n</main>\n<script>\n" +
                     std::string(SearchPageScript(SearchText)) + "</script>\n</body>\n</html>\n");
    return page;
}

// A shard letter of a page of ours, as SearchData.h gives them; anything else is the shard of
// other characters, which every query loads.
char ShardLetter(char Letter) {
    const bool known = (Letter >= 'a' && Letter <= 'z') || (Letter >= '0' && Letter <= '9');
    return known ? Letter : '*';
}

} // namespace

std::string SearchPageText(const std::string& TopDir, const std::vector<std::string>& DataFiles,
                           std::string_view DataShards, PageLinks Links, std::string_view Language,
                           const SearchTextFiles* Text, const std::string& PageDir) {
    const std::string body = EscapeHtmlText(JoinedNames(DataFiles)) + "\" data-shards=\"" +
                             EscapeHtmlText(DataShards) + "\" data-base=\"" +
                             EscapeHtmlText(BaseAddress(TopDir, PageDir, Links)) + "\"" +
                             TextAttributes(Text);
    return PageWithBody(TopDir, PageDir, body, Links, Language, Text != nullptr);
}

TreeSearchData SearchPageTitleData(std::string_view Page) {
    TreeSearchData data;
    AddOwnNames(AttributeAfter(Page, DataFilesStart), data.Files);
    const std::string_view shards = AttributeAfter(Page, "\" data-shards=\"");
    for (std::size_t n = 0; n < data.Files.size(); ++n) {
        data.Shards += ShardLetter(n < shards.size() ? shards[n] : '*');
    }
    return data;
}

namespace {

// Files of several trees' search pages, each by its address from the page over them, with the
// number of its tree's base.
struct FilesOfTrees {
    std::vector<std::string> Addresses;
    std::vector<std::string> Bases;

    void Add(const std::string& Dir, const TreeSearchData& Tree, std::size_t Base,
             const std::vector<std::string>& Files) {
        for (const std::string& file : Files) {
            Addresses.push_back(
                indexpage::RelativeAddress(Dir, base::JoinPath(Tree.PageDir, file)));
            Bases.push_back(std::to_string(Base));
        }
    }
    // The attributes Name, with the addresses, and BasesName, with their bases' numbers.
    std::string Attributes(std::string_view Name, std::string_view BasesName) const {
        std::string attributes(" ");
        attributes.append(Name).append("=\"").append(EscapeHtmlText(JoinedNames(Addresses)));
        return attributes.append("\" ").append(BasesName).append("=\"").append(JoinedNames(Bases)) +
               "\"";
    }
};

// The text data's attributes of the page in Dir over Trees; none when no tree has text data.
std::string TreesTextAttributes(const std::string& Dir, const std::vector<TreeSearchData>& Trees) {
    FilesOfTrees words;
    FilesOfTrees records;
    FilesOfTrees deltas;
    std::vector<std::string> starts;
    std::vector<std::string> pages;
    for (std::size_t base = 0; base < Trees.size(); ++base) {
        const TreeSearchData& tree = Trees[base];
        const SearchTextFiles& text = tree.Text;
        // Each word file after a tree's first has its start.
        const bool whole = !text.Words.empty() && text.WordStarts.size() + 1 == text.Words.size();
        pages.push_back(std::to_string(whole ? text.Pages : 0));
        if (!whole) {
            continue;
        }
        words.Add(Dir, tree, base, text.Words);
        records.Add(Dir, tree, base, text.Records);
        if (!text.WordsDelta.empty()) {
            deltas.Add(Dir, tree, base, {text.WordsDelta});
        }
        starts.insert(starts.end(), text.WordStarts.begin(), text.WordStarts.end());
    }
    if (words.Addresses.empty()) {
        return {};
    }
    return words.Attributes("data-words", "data-word-bases") + " data-word-starts=\"" +
           EscapeHtmlText(JoinedNames(starts)) + "\"" +
           records.Attributes("data-records", "data-record-bases") +
           deltas.Attributes("data-words-delta", "data-delta-bases") + " data-pages=\"" +
           JoinedNames(pages) + "\"";
}

} // namespace

std::string OutputSearchPageText(const std::string& Dir, const std::vector<TreeSearchData>& Trees,
                                 PageLinks Links, std::string_view Language) {
    FilesOfTrees titles;
    std::vector<std::string> bases;
    std::string shards;
    for (const TreeSearchData& tree : Trees) {
        titles.Add(Dir, tree, bases.size(), tree.Files);
        shards += tree.Shards;
        bases.push_back(BaseAddress(tree.Top, Dir, Links));
    }
    const std::string text = TreesTextAttributes(Dir, Trees);
    const std::string body = EscapeHtmlText(JoinedNames(titles.Addresses)) + "\" data-shards=\"" +
                             EscapeHtmlText(shards) + "\" data-bases=\"" +
                             EscapeHtmlText(JoinedNames(bases)) + "\" data-file-bases=\"" +
                             JoinedNames(titles.Bases) + "\"" + text;
    return PageWithBody(Dir, Dir, body, Links, Language, !text.empty());
}

std::vector<std::string> SearchPageDataFiles(std::string_view Page) {
    const std::string_view list = AttributeAfter(Page, DataFilesStart);
    std::vector<std::string> names;
    // An earlier version's count, of far fewer than a million files.
    if (!list.empty() && list.size() <= 6 &&
        std::ranges::all_of(list, [](char c) { return c >= '0' && c <= '9'; })) {
        const int count = std::stoi(std::string(list));
        for (int number = 1; number <= count; ++number) {
            names.push_back(page::NumberedSearchDataFileName(number));
        }
        return names;
    }
    AddOwnNames(list, names);
    AddOwnNames(AttributeAfter(Page, " data-words=\""), names);
    AddOwnNames(AttributeAfter(Page, " data-records=\""), names);
    AddOwnNames(AttributeAfter(Page, " data-words-delta=\""), names);
    return names;
}

SearchTextFiles SearchPageTextFiles(std::string_view Page) {
    SearchTextFiles files;
    AddOwnNames(AttributeAfter(Page, " data-words=\""), files.Words);
    AddOwnNames(AttributeAfter(Page, " data-records=\""), files.Records);
    std::vector<std::string> delta;
    AddOwnNames(AttributeAfter(Page, " data-words-delta=\""), delta);
    files.WordsDelta = delta.empty() ? std::string() : delta.front();
    const std::string_view starts = AttributeAfter(Page, " data-word-starts=\"");
    for (std::size_t from = 0; from < starts.size();) {
        const std::size_t blank = std::min(starts.find(' ', from), starts.size());
        files.WordStarts.emplace_back(starts.substr(from, blank - from));
        from = blank + 1;
    }
    const std::string mean(AttributeAfter(Page, " data-word-mean=\""));
    files.MeanStep = mean.empty() ? 0 : std::atoi(mean.c_str());
    const std::string pages(AttributeAfter(Page, " data-pages=\""));
    files.Pages = std::strtoul(pages.c_str(), nullptr, 10);
    return files;
}

} // namespace sarnaby::searchpage
