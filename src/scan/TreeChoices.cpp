#include "scan/TreeChoices.h"

#include "indexpage/IndexPageLook.h"

void ApplyTreeChoices(const TreeChoices& Choices, const std::string& Top) {
    if (!Choices.StyleFromTree && !Choices.LinksFromTree) {
        return;
    }
    const IndexPageLook look = LookOfIndexPage(Top);
    if (Choices.StyleFromTree) {
        SetStyle(look.Style.value_or(Choices.StoredStyle));
    }
    if (Choices.LinksFromTree) {
        SetLinks(look.Links.value_or(Choices.StoredLinks));
    }
}
