#include "indexpage/IndexPage.h"

#include "base/Paths.h"

namespace sarnaby::indexpage {

using base::JoinPath, base::LastPathPart;

std::string IndexPathOf(const std::string& Dir) {
    return JoinPath(Dir, page::IndexFileName);
}

std::string IndexTitleOf(const std::string& Dir) {
    return "Sarnaby: " + LastPathPart(Dir);
}

} // namespace sarnaby::indexpage
