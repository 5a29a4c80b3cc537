// Where the index pages of the tree being walked go: into the tree itself, or, where an output
// folder is set, into a directory of their own that mirrors the tree. Every writer of a page asks
// this one map for the page's directory, its title and its descriptor; none computes the paths.
#pragma once

#include <string>

namespace sarnaby::index {

class OutputPlaces {
  public:
    // The pages of the tree TreeTop go under PageTop from now on, or into the tree itself when
    // PageTop is empty (the default).
    void MirrorTree(std::string TreeTop, std::string PageTop);
    bool Mirrored() const { return !pageTop_.empty(); }

    // The directory that holds the index page of Dir, a directory of the tree; Dir itself when
    // the tree is not mirrored.
    std::string PageDirOf(const std::string& Dir) const;
    // The title of the index page in PageDir: that of the tree's directory it stands for, so
    // that a top given a sub-folder "dvd-2" keeps the title of "dvd".
    std::string TitleOf(const std::string& PageDir) const;
    // The name the index page in PageDir shows for its directory where that is not PageDir's
    // last part (the tree's name for its top's sub-folder "dvd-2"); empty elsewhere.
    std::string NameOf(const std::string& PageDir) const;
    // PageDir, a directory PageDirOf gave, opened; in a mirror made first where it is missing,
    // with the folders above it up to the output's top, unless Make is false. -1, with errno
    // set, when it cannot be opened.
    int OpenPageDir(const std::string& PageDir, bool Make) const;

  private:
    std::string treeTop_;
    std::string pageTop_;
};

} // namespace sarnaby::index
