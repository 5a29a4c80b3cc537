// The modern index page: an HTML5 page for today's browsers, light and dark, that fits a phone,
// with breadcrumbs, readable sizes and dates, and (with its inline script) sorting by any column
// and a filter box. It shows the rows, columns and counts of the classic page; its lines end in
// CR LF, and its first two lines are exactly ModernPageFirstLine and ModernPageMarkerLine.
#pragma once

#include "indexpage/IndexPageStyle.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sarnaby::indexpage {

// The attribute of a modern page's html element that keeps when its directory last changed.
inline constexpr std::string_view DirChangedAttribute = "data-changed=\"";

// The change time that the start of a modern page keeps; none in any other text.
std::optional<std::int64_t> KeptDirChanged(std::string_view PageStart);

class ModernPageStyle final : public IndexPageStyle {
  public:
    bool BreaksTiesByName() const override { return true; }
    void AppendPage(IndexPageTexts& Texts, std::string& Page,
                    const IndexPageContent& Content) const override;
    std::string UpRow(IndexPageTexts& Texts, const std::string& ChildIndex,
                      const std::string& ParentIndex,
                      const std::string& ParentTitle) const override;
    std::string SubDirDateText(double Day) const override;
    // The up line follows the count line.
    std::string WithUpRow(const std::string& Page, const std::string& UpLine) const override;
};

} // namespace sarnaby::indexpage
