/*
 * Builds the settings text in layers: a section, the file header before it, the fixed options key,
 * and last the write to disk.
 */
#include "support/SettingsFile.h"

namespace sarnaby::test {

std::string StoreSection(std::string_view Root, std::string_view Key, std::string_view Values) {
    // Root "R", Key "K" and Values "V\r\n" give "[R\K]\r\nV\r\n\r\n": the final CR LF makes the
    // blank line.
    return "[" + std::string(Root) + "\\" + std::string(Key) + "]\r\n" + std::string(Values) +
           "\r\n";
}

std::string StoreFileText(std::string_view Sections) {
    return "REGEDIT4\r\n\r\n" + std::string(Sections);
}

std::string SettingsFileText(std::string_view Values) {
    return StoreFileText(
        StoreSection("HKEY_LOCAL_MACHINE", "SOFTWARE\\Brisquel\\Sarnaby\\Options", Values));
}

std::string WriteSettingsFile(const TempTree& Tree, std::string_view Dir, std::string_view Values) {
    return Tree.WriteFile(std::string(Dir) + "/HKEY_LOCAL_MACHINE.reg", SettingsFileText(Values));
}

} // namespace sarnaby::test
