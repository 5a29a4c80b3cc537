#include "indexpage/IndexPage.h"

#include "base/Paths.h"

std::string IndexPathOf(const std::string& Dir) {
    return JoinPath(Dir, IndexFileName);
}

std::string IndexTitleOf(const std::string& Dir) {
    return "Sarnaby: " + LastPathPart(Dir);
}
