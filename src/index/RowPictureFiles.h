// The pictures of the index pages' rows, read from their files for one walk's pages.
#pragma once

#include "indexpage/IndexPageTexts.h"

#include <string>

namespace sarnaby::index {

// The pictures that the rows show, as their files in Dir now hold them; one that cannot be read
// has no bytes, and its embedded address then holds none.
indexpage::RowPictures ReadRowPictures(const std::string& Dir);

// The same for the pictures installed beside the program.
indexpage::RowPictures ProgramRowPictures();

} // namespace sarnaby::index
