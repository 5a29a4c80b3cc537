// The index pages written earlier in the same search that no ancestor's index lists yet.
#pragma once

#include <string>
#include <vector>

namespace sarnaby::index {

constexpr std::size_t MaxPendingTextLength = 30;

struct PendingIndex {
    std::string Title{};     // at most 200 characters (code points)
    std::string IndexPath{}; // never cut
    std::string SizeText{};  // at most 30 characters
    std::string DateText{};  // at most 30 characters
    // The index page whose up row the page holds already (it was written with the row that
    // its parent was expected to give it); empty when it holds none.
    std::string UpRowTo{};
    // A page of the user's own in place of the directory's index page: its title is the page's
    // own, and it never receives an up row, since nothing is written into it.
    bool UsersPage = false;
    // What the directory's row says of the directory itself, not of its index page: the rows of
    // its page (sub-directories and pages; -1 for a user's page), the title of its start page
    // (at most 200 characters; empty for none), and when it last changed (at most 30
    // characters).
    int SubDirCount = -1;
    int PageCount = -1;
    std::string StartPageTitle{};
    std::string DirDateText{};
    // The path its row shows in place of the directory's path from the page that lists it: a
    // tree's own on the top page of an output folder; empty for that path.
    std::string ShownPath{};
};

class PendingIndexes {
  public:
    // How many records are pending.
    int Count() const { return static_cast<int>(pending_.size()); }

    // Appends a record, its title and texts cut to their lengths; the table grows as needed.
    // False only when memory runs out (nothing reported here).
    bool Add(PendingIndex Entry);

    // Takes the next pending record, newest first, whose page lies in Dir's sub-tree.
    bool TakeBelow(const std::string& Dir, PendingIndex& Entry);

  private:
    // Slot N is pending_[N - 1], oldest first; TakeBelow goes down from scanPos_.
    std::vector<PendingIndex> pending_;
    int scanPos_ = 0;
};

} // namespace sarnaby::index
