/*
 * Loads the picture files of the classic page style into memory, keyed by file name, from a given
 * directory or the program's own.
 */
#include "index/RowPictureFiles.h"

#include "base/Paths.h"
#include "indexpage/ClassicPageStyle.h"
#include "platform/FileSystem.h"
#include "platform/ProgramDir.h"

#include <utility>

namespace sarnaby::index {

using base::JoinPath;
using indexpage::RowPictures;

RowPictures ReadRowPictures(const std::string& Dir) {
    RowPictures pictures{.Dir = Dir, .Bytes = {}};
    for (std::string& name : indexpage::ClassicPagePictures()) {
        std::string bytes;
        // An unreadable file gets no entry at all, and the other pictures are still read.
        if (platform::ReadWholeFile(JoinPath(Dir, name), bytes)) {
            pictures.Bytes.emplace(std::move(name), std::move(bytes));
        }
    }
    return pictures;
}

RowPictures ProgramRowPictures() {
    return ReadRowPictures(platform::ProgramDirectory());
}

} // namespace sarnaby::index
