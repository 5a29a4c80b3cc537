#include "indexpage/IndexPageStyle.h"

#include "indexpage/ClassicPageStyle.h"
#include "indexpage/ModernPageStyle.h"

std::unique_ptr<IndexPageStyle> ChosenPageStyle(const RunConfig& Settings) {
    if (Settings.Style == PageStyle::Modern) {
        return std::make_unique<ModernPageStyle>();
    }
    return std::make_unique<ClassicPageStyle>();
}
