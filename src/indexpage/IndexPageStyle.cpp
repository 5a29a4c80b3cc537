/*
 * Makes the style object for a run, picks the name a directory shows, and puts a line into a
 * finished page, as ModernPageStyle does with its up row.
 */
#include "indexpage/IndexPageStyle.h"

#include "base/Messages.h"
#include "base/Paths.h"
#include "indexpage/ClassicPageStyle.h"
#include "indexpage/ModernPageStyle.h"
#include "page/LineRules.h"

#include <limits>

namespace sarnaby::indexpage {

std::string PlaceName(const IndexPagePlace& Place, bool Top) {
    // Dir equal to TopDir counts as the top even without Top: with TopDir "/out/dvd-2" and TopName
    // "dvd", both give "dvd".
    const bool atTop = Top || Place.Dir == Place.TopDir;
    if (atTop && !Place.TopName.empty()) {
        return Place.TopName;
    }
    return base::LastPathPart(atTop ? Place.TopDir : Place.Dir);
}

using base::CRLF, base::PageStyle, base::RunConfig;

std::unique_ptr<IndexPageStyle> ChosenPageStyle(const RunConfig& Settings) {
    if (Settings.Style == PageStyle::Modern) {
        return std::make_unique<ModernPageStyle>();
    }
    return std::make_unique<ClassicPageStyle>();
}

std::string WithLineAfter(const std::string& Page, const std::string& Line, LineTest IsAnchor,
                          LineTest IsOld) {
    std::string updated;
    updated.reserve(Page.size() + Line.size() + 2);
    bool afterAnchor = false;
    page::CutLines(Page, std::numeric_limits<int>::max(), [&](std::string_view line) {
        // The line of an earlier or a parallel run gives way to this one.
        const bool replaced = afterAnchor && IsOld(line);
        // Updated only after the test above, so IsOld is asked just about the line right after an
        // anchor. Adding the same Line again leaves one copy, provided IsOld accepts it.
        afterAnchor = IsAnchor(line);
        if (replaced) {
            return;
        }
        updated.append(line).append(CRLF);
        if (afterAnchor) {
            updated.append(Line).append(CRLF);
        }
    });
    return updated;
}

} // namespace sarnaby::indexpage
