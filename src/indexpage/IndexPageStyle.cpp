#include "indexpage/IndexPageStyle.h"

#include "indexpage/ClassicPageStyle.h"
#include "indexpage/ModernPageStyle.h"
#include "settings/Settings.h"

std::unique_ptr<IndexPageStyle> ChosenPageStyle(const IndexSettings& Settings) {
    if (Settings.Style == ModernStyle) {
        return std::make_unique<ModernPageStyle>();
    }
    return std::make_unique<ClassicPageStyle>();
}
