#include "scan/TreeChoices.h"

#include "index/OldIndexPage.h"
#include "searchpage/SearchPageRun.h"

TreeChoices ChoicesOfTree(const std::string& Top, const RunOptions& Options) {
    TreeChoices choices;
    if (Options.TreesKeepTheirLook && (!Options.Style || !Options.Links)) {
        const IndexPageLook look = LookOfIndexPage(Top);
        choices.Style = look.Style;
        choices.Links = look.Links;
    }
    if (Options.SearchPage == SearchPageChoice::FromTree) {
        choices.SearchPage = SearchPageShownBy(Top);
    }
    if (Options.TreesKeepTheirLook && !Options.SearchText.has_value() &&
        Options.SearchPage != SearchPageChoice::Off) {
        choices.SearchText = SearchTextShownBy(Top);
    }
    return choices;
}
