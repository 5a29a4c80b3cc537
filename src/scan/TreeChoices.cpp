#include "scan/TreeChoices.h"

#include "index/OldIndexPage.h"
#include "searchpage/SearchPageRun.h"

namespace sarnaby::scan {

using base::RunOptions, base::SearchPageChoice, base::TreeChoices;

TreeChoices ChoicesOfTree(const std::string& Top, const RunOptions& Options) {
    TreeChoices choices;
    if (Options.TreesKeepTheirLook && (!Options.Style || !Options.Links || !Options.PageLanguage)) {
        const indexpage::IndexPageLook look = index::LookOfIndexPage(Top);
        choices.Style = look.Style;
        choices.Links = look.Links;
        choices.Language = look.Language;
    }
    if (Options.SearchPage == SearchPageChoice::FromTree) {
        choices.SearchPage = searchpage::SearchPageShownBy(Top);
    }
    if (Options.TreesKeepTheirLook && !Options.SearchText.has_value() &&
        Options.SearchPage != SearchPageChoice::Off) {
        choices.SearchText = searchpage::SearchTextShownBy(Top);
    }
    return choices;
}

} // namespace sarnaby::scan
