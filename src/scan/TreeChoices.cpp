/*
 * Fills the choices that a run's options leave open from the index page and search page at a
 * tree's top, reading each only when an open choice needs it.
 */
#include "scan/TreeChoices.h"

#include "index/OldIndexPage.h"
#include "searchpage/SearchPageRun.h"

#include <utility>

namespace sarnaby::scan {

using base::RunOptions, base::SearchPageChoice, base::TreeChoices;

TreeChoices ChoicesOfTree(const std::string& Top, const RunOptions& Options) {
    TreeChoices choices;
    // One open option is enough to take both: with Style given and Links not, choices.Style is
    // still filled from the tree, so a filled choice does not show that its option was absent.
    const bool lookLeft = !Options.Style || !Options.Links;
    if (Options.TreesKeepTheirLook && (lookLeft || !Options.PageLanguage)) {
        indexpage::IndexPageLook look = index::LookOfIndexPage(Top);
        if (lookLeft) {
            choices.Style = look.Style;
            choices.Links = look.Links;
        }
        if (!Options.PageLanguage) {
            // A classic tree's search page keeps the language, which its index pages lack.
            choices.Language = look.Language ? std::move(look.Language)
                                             : searchpage::SearchPageLanguageShownBy(Top);
        }
    }
    // Independent of TreesKeepTheirLook, unlike the other choices.
    if (Options.SearchPage == SearchPageChoice::FromTree) {
        choices.SearchPage = searchpage::SearchPageShownBy(Top);
    }
    // Tests the option, not the choice just read: under FromTree the text setting is looked up
    // whatever SearchPageShownBy returned.
    if (Options.TreesKeepTheirLook && !Options.SearchText.has_value() &&
        Options.SearchPage != SearchPageChoice::Off) {
        choices.SearchText = searchpage::SearchTextShownBy(Top);
    }
    return choices;
}

} // namespace sarnaby::scan
