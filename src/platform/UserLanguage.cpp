#include "platform/UserLanguage.h"

#include "base/Messages.h"
#include "platform/ProgramDir.h"

#include <clocale>
#include <libintl.h>
#include <string>
#include <sys/stat.h>

namespace sarnaby::platform {

namespace {

bool IsDirectory(const std::string& Path) {
    struct stat info {};
    return ::stat(Path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The catalogues' directory of a program whose executable lies in ProgramDir.
std::string CatalogueDirectory(const std::string& ProgramDir) {
    const std::string besideProgram = ProgramDir + "/locale";
    return IsDirectory(besideProgram) ? besideProgram : ProgramDir + "/../../share/locale";
}

} // namespace

void UseUsersLanguage() {
    std::setlocale(LC_ALL, "");
    ::bindtextdomain(base::TextDomain, CatalogueDirectory(ProgramDirectory()).c_str());
    // The texts are UTF-8 whatever the locale's charset, as the rest of the program's text.
    ::bind_textdomain_codeset(base::TextDomain, "UTF-8");
}

} // namespace sarnaby::platform
