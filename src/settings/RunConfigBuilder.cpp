#include "settings/RunConfigBuilder.h"

#include "base/PageCatalogue.h"

namespace sarnaby::settings {

using base::PageColumns, base::PageLinks, base::PageStyle, base::RunConfig, base::RunOptions,
    base::SearchPageChoice, base::SortKey, base::TreeChoices;

namespace {

// The stored numbers: 1 to 4 sort, any other value leaves the listing order.
SortKey StoredSortKey(int32_t SortOrder) {
    switch (SortOrder) {
    case 1:
        return SortKey::Title;
    case 2:
        return SortKey::FileName;
    case 3:
        return SortKey::Size;
    case 4:
        return SortKey::Date;
    default:
        return SortKey::None;
    }
}

// A column is shown exactly when its stored flag is 1.
PageColumns StoredColumns(const IndexSettings& Stored) {
    return {.FileName = Stored.FieldFileName == 1,
            .Size = Stored.FieldSize == 1,
            .Date = Stored.FieldDate == 1};
}

bool SearchPageWanted(const IndexSettings& Stored, const TreeChoices& Tree,
                      SearchPageChoice Choice) {
    switch (Choice) {
    case SearchPageChoice::On:
        return true;
    case SearchPageChoice::Off:
        return false;
    case SearchPageChoice::FromTree:
        if (Tree.SearchPage) {
            return *Tree.SearchPage;
        }
        break;
    case SearchPageChoice::FromSettings:
        break;
    }
    return Stored.SearchPage == 1;
}

// The text is searched only on a search page: an option given, else the tree's choice where the
// run keeps them, else the stored setting.
bool SearchTextWanted(const IndexSettings& Stored, const TreeChoices& Tree,
                      const RunOptions& Options, bool SearchPage) {
    if (!SearchPage) {
        return false;
    }
    if (Options.SearchText) {
        return *Options.SearchText;
    }
    if (Options.TreesKeepTheirLook && Tree.SearchText) {
        return *Tree.SearchText;
    }
    return Stored.SearchText == 1;
}

} // namespace

RunConfig BuildRunConfig(const IndexSettings& Stored, const TreeChoices& Tree,
                         const RunOptions& Options) {
    const TreeChoices kept = Options.TreesKeepTheirLook ? Tree : TreeChoices{};
    const PageStyle storedStyle =
        Stored.Style == ModernStyle ? PageStyle::Modern : PageStyle::Classic;
    const PageLinks storedLinks =
        Stored.Links == RelativeLinks ? PageLinks::Relative : PageLinks::Absolute;
    const bool searchPage = SearchPageWanted(Stored, Tree, Options.SearchPage);
    return {.Sort = Options.Sort.value_or(StoredSortKey(Stored.SortOrder)),
            .Columns = Options.Columns.value_or(StoredColumns(Stored)),
            .Style = Options.Style.value_or(kept.Style.value_or(storedStyle)),
            .Links = Options.Links.value_or(kept.Links.value_or(storedLinks)),
            .SearchPage = searchPage,
            .SearchText = SearchTextWanted(Stored, Tree, Options, searchPage),
            .PageCache = Options.UseCache && Stored.PageCache != 0,
            .StyleSheet = Options.StyleSheet.value_or(Stored.StyleSheet),
            .SelectedDrives = Stored.SelectedDrives,
            .Language =
                Options.PageLanguage.value_or(kept.Language.value_or(base::RunPageLanguage()))};
}

RunConfig CurrentRunConfig(const TreeChoices& Tree, const RunOptions& Options) {
    return BuildRunConfig(CurrentSettings(), Tree, Options);
}

} // namespace sarnaby::settings
