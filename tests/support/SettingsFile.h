// Settings files written by hand, in the registry editor's export format the store reads:
// "REGEDIT4", a blank line, then sections of a key each. Tests whose subject is that format
// spell their files out instead.
#pragma once

#include "support/TempTree.h"

#include <string>
#include <string_view>

namespace sarnaby::test {

// One section: "[Root\Key]" and its value lines Values (each ended by CR LF, such as
// "\"Sort\"=dword:00000002\r\n"), then the blank line that ends it.
std::string StoreSection(std::string_view Root, std::string_view Key, std::string_view Values);

// A store file holding Sections (StoreSection texts).
std::string StoreFileText(std::string_view Sections);

// The settings file of the program's options: a store file of HKEY_LOCAL_MACHINE holding
// Values (value lines, each ended by CR LF) under the key SOFTWARE\Brisquel\Sarnaby\Options.
std::string SettingsFileText(std::string_view Values);

// Writes SettingsFileText(Values) as the store file of HKEY_LOCAL_MACHINE into the directory Dir
// of Tree (created when missing), where SARNABY_REGISTRY_DIR of a program run points; its path.
std::string WriteSettingsFile(const TempTree& Tree, std::string_view Dir, std::string_view Values);

} // namespace sarnaby::test
