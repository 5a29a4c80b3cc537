// The output folder (-o DIR, the setting OutputDir): the index pages and search pages of the
// trees of a run go into a sub-folder of it each, which mirrors its tree, and nothing is written
// into the trees. The folder is the program's only: it carries the marker file
// ".sarnaby-output", which keeps which tree went to which sub-folder, so that "dvd" and "dvd-2"
// never swap; a folder that is not empty and has no marker is refused before anything is
// written. Its top page "_dir.htm" lists the trees.
#pragma once

#include "base/Failure.h"
#include "base/RunConfig.h"

#include <string>
#include <string_view>
#include <vector>

namespace sarnaby::scan {

class IndexingRun;

inline constexpr std::string_view OutputMarkerName = ".sarnaby-output";

// One tree whose pages the output folder holds.
struct OutputTree {
    std::string SubFolder; // a name in the output folder
    std::string Tree;      // the tree's top, a full path
    friend bool operator==(const OutputTree&, const OutputTree&) = default;
};

class OutputFolder {
  public:
    // The folder Dir, made where it is missing (not in a dry run) when the folder above it
    // exists, and given its marker. Refused (code "70") where it is not a directory, cannot be
    // made or read, or is not empty and has no marker of ours.
    static base::Expected<OutputFolder> Open(const std::string& Dir, bool DryRun);

    // The folder, a full path.
    const std::string& Dir() const { return dir_; }
    // The trees it holds, in the order they were first given.
    const std::vector<OutputTree>& Trees() const { return trees_; }

    // The sub-folder (a full path) of the tree Top, a full path: the one the marker keeps, else a
    // new one named after Top's last part, or a drive's root after its letter ("C"; "root" for
    // "/" outside the drive table), made unique by "-2", "-3"... against
    // every name in the folder, made and kept in the marker (neither in a dry run).
    base::Expected<std::string> PlaceOf(const std::string& Top);
    // The tree Top is no longer kept (its pages were removed); false when it was not.
    bool Forget(const std::string& Top);

  private:
    OutputFolder(std::string Dir, bool DryRun) : dir_(std::move(Dir)), dryRun_(DryRun) {}
    base::Expected<> Save() const;
    bool NameTaken(const std::string& Name) const;

    std::string dir_;
    bool dryRun_ = false;
    std::vector<OutputTree> trees_;
};

// The text of the marker that keeps Trees, and the trees a marker's Text keeps; none where Text
// is no marker of ours (false).
std::string OutputMarkerText(const std::vector<OutputTree>& Trees);
bool ReadOutputMarker(std::string_view Text, std::vector<OutputTree>& Trees);

// A failure (code "70") when the tree Tree (a full path) lies inside the output folder Dir, so
// that no run indexes its own output.
base::Expected<> CheckTreeOutside(const std::string& Tree, const std::string& Dir);

// The output folder Dir, opened (see Open; made unless Run is a dry run) and set for Run, once
// every directory of Trees (as given) is found to lie outside it; the failure otherwise, with
// nothing written.
base::Expected<> UseOutputFolder(IndexingRun& Run, const std::string& Dir,
                                 const std::vector<std::string>& Trees);

// After a whole walk of a tree mirrored in the output folder: the index pages of ours in the
// mirror's folders whose directory in the tree is gone are deleted (counted, and told to the
// reporter; in a dry run only told), and those folders where they are left empty.
void DeletePagesOfGoneDirectories(IndexingRun& Run);

// Writes the output folder's search page "_search.htm" over the titles of every tree whose
// sub-folder holds a search page of ours, the trees not in the run too, with the links and the
// language of Pages; deletes it where none does. Gives its path, or empty when there is none. A
// dry run writes nothing: it tells the page that would be written.
std::string WriteOutputSearchPage(IndexingRun& Run, const OutputFolder& Folder,
                                  const base::RunConfig& Pages);

// Writes the output folder's top page "_dir.htm", a row for each tree whose sub-folder holds its
// index page, in the run's configuration, after its search page (see WriteOutputSearchPage),
// which a modern top page links; a page that cannot be written is reported.
void WriteOutputTopPage(IndexingRun& Run, const OutputFolder& Folder);

} // namespace sarnaby::scan
