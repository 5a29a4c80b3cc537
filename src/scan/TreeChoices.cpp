#include "scan/TreeChoices.h"

#include "indexpage/IndexPageLook.h"

bool ApplyTreeChoices(const TreeChoices& Choices, const std::string& Top, IndexSettings& Settings) {
    if (!Choices.StyleFromTree && !Choices.LinksFromTree) {
        return false;
    }
    const IndexPageLook look = LookOfIndexPage(Top);
    if (Choices.StyleFromTree) {
        Settings.Style = look.Style.value_or(Choices.StoredStyle);
    }
    if (Choices.LinksFromTree) {
        Settings.Links = look.Links.value_or(Choices.StoredLinks);
    }
    return true;
}
