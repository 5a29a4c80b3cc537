/*
 * Keeps registry keys and values in text files of the REGEDIT4 form, one file for each root.
 * Nothing is held between calls: each lookup or change loads and parses the whole file into a
 * Document, and a change edits that Document and writes the whole file back. Lines that a change
 * does not touch go back from their raw text, so comments and unknown value types survive. Setting
 * a value needs its key to exist, so a new key must be created first; creating a key is also what
 * starts a file that is missing.
 */
#include "settings/RegistryStore.h"

#include "base/Text.h"
#include "platform/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sarnaby::settings {

using base::CompareUpperAZ;

namespace {

constexpr std::string_view FileHeader = "REGEDIT4";
constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view LineEnd = "\r\n";

// A value (one line, or several when a hex list is continued) or a comment line. The raw
// lines are written back exactly as they were read.
struct Entry {
    bool IsValue = false;
    std::string Name;
    // What was parsed from Lines, for lookups; saving writes Lines and does not look at this.
    RegValue Value;
    std::vector<std::string> Lines;
    // A hex list that was still going on where the file ended: a line written after it would
    // be read as its continuation.
    bool OpenAtEnd = false;
};

struct Section {
    std::string Name; // the full key name, root included
    std::string HeaderLine;
    std::vector<Entry> Entries;
};

// Sections stand in file order and may repeat a name; they are not merged.
struct Document {
    std::vector<std::string> Preamble; // comment lines before the first section
    std::vector<Section> Sections;
};

// Missing and Unusable must stay apart: RegistryCreateKey starts a new file for the first, but
// refuses the second, since saving would replace a file whose content could not be read.
enum class LoadState { Missing, Loaded, Unusable };

// ---- Text helpers ----

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool SameName(std::string_view a, std::string_view b) {
    return CompareUpperAZ(a, b) == 0;
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// A registry string ends at its first zero byte: "ab\0cd" becomes "ab". Used for the two
// single-string types; lists and binary data keep their zeros.
std::string CutAtZero(std::string text) {
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    return text;
}

// LF and CR LF line ends alike.
std::vector<std::string_view> SplitLines(std::string_view text) {
    // The views point into text, which must outlive them. "a\r\nb\n" gives "a" and "b": a line end
    // at the very end adds no empty line.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

// ---- Reading the file ----

// A quoted text starting at text[pos] with \\ and \" escapes; pos ends after the closing quote.
bool ParseQuoted(std::string_view text, std::size_t& pos, std::string& out) {
    // On failure pos and out may have moved already, so a caller must not use them then.
    if (pos >= text.size() || text[pos] != '"') {
        return false;
    }
    out.clear();
    for (++pos; pos < text.size(); ++pos) {
        char c = text[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\') {
            // Only a backslash or a quote may follow a backslash; \n or a backslash at the end of
            // the text fails the whole value.
            if (++pos == text.size() || (text[pos] != '\\' && text[pos] != '"')) {
                return false;
            }
            c = text[pos];
        }
        out += c;
    }
    return false;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// 1 to MaxDigits hex digits and nothing else.
bool ParseHexNumber(std::string_view digits, std::size_t maxDigits, uint32_t& number) {
    // With at most 8 digits the number fits 32 bits, so the multiplication below cannot overflow;
    // callers pass 2 or 8.
    if (digits.empty() || digits.size() > maxDigits) {
        return false;
    }
    number = 0;
    for (const char c : digits) {
        const int value = HexDigitValue(c);
        if (value < 0) {
            return false;
        }
        number = number * 16 + static_cast<uint32_t>(value);
    }
    return true;
}

// "41,42,00": bytes as two-digit hex numbers joined by commas; an empty list is no bytes.
bool ParseHexBytes(std::string_view list, std::string& bytes) {
    bytes.clear();
    list = Trim(list);
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        uint32_t byte = 0;
        if (!ParseHexNumber(Trim(list.substr(0, comma)), 2, byte)) {
            return false;
        }
        bytes += static_cast<char>(byte);
        if (comma == std::string_view::npos) {
            break;
        }
        list.remove_prefix(comma + 1);
        // A comma promises another byte, so "41," fails while "41, 42" gives two bytes.
        if (Trim(list).empty()) {
            return false;
        }
    }
    return true;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The prefix picks the type, in exact lower case. False means a known type with malformed data and
// makes Parse reject the file, while an unknown type is no error.
bool ParseData(std::string_view data, RegValue& value) {
    if (StartsWith(data, "\"")) {
        std::size_t pos = 0;
        value.Type = RegValueType::String;
        const bool ok = ParseQuoted(data, pos, value.Data) && Trim(data.substr(pos)).empty();
        value.Data = CutAtZero(std::move(value.Data));
        return ok;
    }
    if (StartsWith(data, "dword:")) {
        value.Type = RegValueType::Dword;
        // "dword:0000001f" gives 31; fewer digits are accepted as well.
        return ParseHexNumber(Trim(data.substr(6)), 8, value.Dword);
    }
    if (StartsWith(data, "hex(2):")) {
        value.Type = RegValueType::ExpandString;
        const bool ok = ParseHexBytes(data.substr(7), value.Data);
        value.Data = CutAtZero(std::move(value.Data));
        return ok;
    }
    if (StartsWith(data, "hex(7):")) {
        value.Type = RegValueType::MultiString;
        // The zeros stay in the data, as they are what parts the strings of the list.
        return ParseHexBytes(data.substr(7), value.Data);
    }
    if (StartsWith(data, "hex:")) {
        value.Type = RegValueType::Binary;
        return ParseHexBytes(data.substr(4), value.Data);
    }
    // Another form, such as hex(b):, keeps its text as it stands, so one unfamiliar value does not
    // make the file unusable.
    value.Type = RegValueType::Other;
    value.Data = std::string(data);
    return true;
}

// "Name"=... or @=... (the key's default value, whose name is empty); dataStart ends after '='.
bool ParseValueName(std::string_view line, std::string& name, std::size_t& dataStart) {
    std::size_t pos = 0;
    // The line must not be empty; Parse skips blank lines before it gets here.
    if (line.front() == '@') {
        name.clear();
        pos = 1;
    } else if (!ParseQuoted(line, pos, name)) {
        return false;
    }
    while (pos < line.size() && IsBlank(line[pos])) {
        ++pos;
    }
    if (pos == line.size() || line[pos] != '=') {
        return false;
    }
    dataStart = pos + 1;
    return true;
}

// Reads one value starting at lines[index]; a hex list ending in '\' goes on in the next line.
bool ParseValue(const std::vector<std::string_view>& lines, std::size_t& index, Entry& entry) {
    std::size_t dataStart = 0;
    const std::string_view first = Trim(lines[index]);
    if (!ParseValueName(first, entry.Name, dataStart)) {
        return false;
    }
    entry.IsValue = true;
    entry.Lines.emplace_back(lines[index]);
    std::string data(Trim(first.substr(dataStart)));
    // Only hex lists run on: in a quoted text a backslash is an escape.
    if (StartsWith(data, "hex")) {
        while (!data.empty() && data.back() == '\\') {
            data.pop_back();
            // With no next line there is nothing to join: "hex:41\" at the end of the file is read
            // as the one byte 41 and marked open.
            if (index + 1 == lines.size()) {
                entry.OpenAtEnd = true;
                break;
            }
            entry.Lines.emplace_back(lines[++index]);
            data += Trim(lines[index]);
        }
    }
    return ParseData(data, entry.Value);
}

bool ParseSectionHeader(std::string_view line, Document& doc) {
    // The caller has seen the '['; three characters are the least that leave a name, so "[]"
    // fails.
    if (line.size() < 3 || line.back() != ']') {
        return false;
    }
    doc.Sections.push_back({std::string(line.substr(1, line.size() - 2)), std::string(line), {}});
    return true;
}

// The header as editors leave it too: a UTF-8 byte order mark before it, blanks after it.
bool IsFileHeader(std::string_view line) {
    // The mark is accepted but not remembered: Serialize writes the bare header, so a saved file
    // no longer has it.
    if (StartsWith(line, Utf8ByteOrderMark)) {
        line.remove_prefix(Utf8ByteOrderMark.size());
    }
    while (!line.empty() && IsBlank(line.back())) {
        line.remove_suffix(1);
    }
    return line == FileHeader;
}

// Any line that has no place in the Document fails the file. Serialize writes only what the
// Document holds, so a line passed over here would be lost at the next save.
bool Parse(std::string_view text, Document& doc) {
    const std::vector<std::string_view> lines = SplitLines(text);
    if (lines.empty() || !IsFileHeader(lines[0])) {
        return false;
    }
    for (std::size_t index = 1; index < lines.size(); ++index) {
        const std::string_view line = Trim(lines[index]);
        // Blank lines are dropped; Serialize puts its own before each section and at the end.
        if (line.empty()) {
            continue;
        }
        if (line.front() == ';') {
            if (doc.Sections.empty()) {
                doc.Preamble.emplace_back(lines[index]);
            } else {
                // A comment becomes an entry that is no value, which keeps its place among the
                // values when the section is written back.
                Entry comment;
                comment.Lines.emplace_back(lines[index]);
                doc.Sections.back().Entries.push_back(std::move(comment));
            }
            continue;
        }
        if (line.front() == '[') {
            if (!ParseSectionHeader(line, doc)) {
                return false;
            }
            continue;
        }
        Entry entry;
        // A value needs a section above it. This test comes first, so ParseValue is not run
        // without one and the back() below has a section to return.
        if (doc.Sections.empty() || (line.front() != '"' && line.front() != '@') ||
            !ParseValue(lines, index, entry)) {
            return false;
        }
        doc.Sections.back().Entries.push_back(std::move(entry));
    }
    return true;
}

// ---- Writing the file ----

std::string QuoteText(std::string_view text) {
    // The reverse of ParseQuoted: a\b is written as "a\\b". Line breaks have no escape here, so
    // callers refuse them beforehand.
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + '"';
}

std::string ValueLine(const std::string& name, std::string_view data) {
    // An empty name is the key's default value, written as a bare @.
    return (name.empty() ? std::string("@") : QuoteText(name)) + "=" + std::string(data);
}

// Line ends come out as CR LF, also where the file was read with LF alone.
std::string Serialize(const Document& doc) {
    std::string out(FileHeader);
    out += LineEnd;
    for (const std::string& line : doc.Preamble) {
        out.append(line).append(LineEnd);
    }
    for (const Section& section : doc.Sections) {
        out.append(LineEnd).append(section.HeaderLine).append(LineEnd);
        for (const Entry& entry : section.Entries) {
            for (const std::string& line : entry.Lines) {
                out.append(line).append(LineEnd);
            }
        }
    }
    return out.append(LineEnd);
}

// ---- The files ----

std::string EnvironmentText(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

std::string HomeDirectory() {
    std::string home = EnvironmentText("HOME");
    if (home.empty()) {
        // getpwuid gives a pointer into storage that a later call may overwrite, so the directory
        // is copied at once.
        if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir) {
            home = user->pw_dir;
        }
    }
    return home;
}

std::string StoreFilePath(RegRoot Root) {
    return RegistryDirectory() + "/" + RegistryRootName(Root) + ".reg";
}

// Creates dir and its missing parents, private to the user.
bool MakeDirectories(const std::string& dir) {
    struct stat info {};
    if (::stat(dir.c_str(), &info) == 0) {
        // Something of that name that is not a directory ends the walk with failure.
        return S_ISDIR(info.st_mode);
    }
    const std::size_t slash = dir.rfind('/');
    // Parents first. The recursion ends at a directory that exists, at a name without a slash, or
    // at a slash in first place, since the root needs no creating.
    if (slash != std::string::npos && slash > 0 && !MakeDirectories(dir.substr(0, slash))) {
        return false;
    }
    // EEXIST is fine: another process may have been quicker, or dir ends in a slash, as "/a/b/",
    // whose parent step has just made "/a/b".
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

LoadState Load(RegRoot Root, Document& doc) {
    const std::string path = StoreFilePath(Root);
    struct stat info {};
    // Asked before reading, so that a file that is not there can be told from one that cannot be
    // read. ENOTDIR counts as missing too, as a part of the path is then no directory.
    if (::stat(path.c_str(), &info) != 0) {
        return (errno == ENOENT || errno == ENOTDIR) ? LoadState::Missing : LoadState::Unusable;
    }
    std::string text;
    return platform::ReadWholeFile(path, text) && Parse(text, doc) ? LoadState::Loaded
                                                                   : LoadState::Unusable;
}

bool Save(RegRoot Root, const Document& doc) {
    // The directory has to be there before the file can be written, which matters for the first
    // save.
    return MakeDirectories(RegistryDirectory()) &&
           platform::WriteFileAtomically(StoreFilePath(Root), Serialize(doc), true);
}

// ---- Keys and values ----

// Names joined by single backslashes, nothing empty, nothing that would break a line.
bool ValidKey(std::string_view key) {
    // "A\B" passes; "\A", "A\" and "A\\B" would each name an empty key on the way and fail. A line
    // break would split the section header.
    return !key.empty() && key.front() != '\\' && key.back() != '\\' &&
           key.find("\\\\") == std::string_view::npos && !HasLineBreak(key);
}

std::string FullKeyName(RegRoot Root, const std::string& key) {
    return RegistryRootName(Root) + "\\" + key;
}

// The last section of that name wins, as when the file is imported.
Section* FindSection(Document& doc, std::string_view fullName) {
    // The pointer leads into doc.Sections and does not outlast an insertion there.
    for (auto it = doc.Sections.rbegin(); it != doc.Sections.rend(); ++it) {
        if (SameName(it->Name, fullName)) {
            return &*it;
        }
    }
    return nullptr;
}

Entry* FindValue(Section& section, std::string_view name) {
    for (auto it = section.Entries.rbegin(); it != section.Entries.rend(); ++it) {
        if (it->IsValue && SameName(it->Name, name)) {
            return &*it;
        }
    }
    return nullptr;
}

// A key exists when it has a section or a sub-key has one (a hand-written file may list only
// the deepest key).
bool KeyExists(const Document& doc, const std::string& fullName) {
    // The backslash at the end of the prefix keeps "Soft" from being found through "Software"; a
    // section name shorter than the prefix is cut to its own length and does not match.
    const std::string subKeyPrefix = fullName + "\\";
    for (const Section& section : doc.Sections) {
        if (SameName(section.Name, fullName) ||
            SameName(std::string_view(section.Name).substr(0, subKeyPrefix.size()), subKeyPrefix)) {
            return true;
        }
    }
    return false;
}

bool EndsOpen(const Section& section) {
    return !section.Entries.empty() && section.Entries.back().OpenAtEnd;
}

// New things go before a hex list left open at the end of the file, which would take them in:
// a new value last in its section, a new section last in the file.
Section& AddSection(Document& doc, const std::string& fullName) {
    auto at = doc.Sections.end();
    // Only the last section can end open, since a list is open just when the file ended inside it.
    if (!doc.Sections.empty() && EndsOpen(doc.Sections.back())) {
        --at;
    }
    return *doc.Sections.insert(at, Section{fullName, "[" + fullName + "]", {}});
}

Entry& AddValue(Section& section, const std::string& Name) {
    auto at = section.Entries.end();
    if (EndsOpen(section)) {
        --at;
    }
    // The new entry has no Lines yet and would be written as nothing, so the caller must fill them
    // before saving.
    Entry& entry = *section.Entries.insert(at, Entry{});
    entry.IsValue = true;
    entry.Name = Name;
    return entry;
}

bool SetValue(RegRoot Root, const std::string& Key, const std::string& Name,
              std::string_view data) {
    Document doc;
    const std::string fullName = FullKeyName(Root, Key);
    // The order matters: KeyExists needs the loaded Document. A missing file fails here too, as it
    // holds no key.
    if (!ValidKey(Key) || HasLineBreak(Name) || Load(Root, doc) != LoadState::Loaded ||
        !KeyExists(doc, fullName)) {
        return false;
    }
    Section* section = FindSection(doc, fullName);
    // The key can exist through a sub-key alone; it then gets a section of its own to hold the
    // value.
    if (section == nullptr) {
        section = &AddSection(doc, fullName);
    }
    Entry* entry = FindValue(*section, Name);
    if (entry == nullptr) {
        entry = &AddValue(*section, Name);
    }
    // The name is taken from the entry, so a value already there keeps its spelling in the file.
    // This one line replaces all lines of a continued hex list, and as it ends in no backslash the
    // entry is no longer open.
    entry->Lines = {ValueLine(entry->Name, data)};
    entry->OpenAtEnd = false;
    return Save(Root, doc);
}

} // namespace

std::string RegistryDirectory() {
    // Asked anew at each call: the variable for this program goes first, then the user's
    // configuration directory, then .config in the home directory.
    if (std::string dir = EnvironmentText("SARNABY_REGISTRY_DIR"); !dir.empty()) {
        return dir;
    }
    // A relative XDG_CONFIG_HOME is invalid and ignored.
    if (std::string config = EnvironmentText("XDG_CONFIG_HOME"); StartsWith(config, "/")) {
        return config + "/sarnaby";
    }
    return HomeDirectory() + "/.config/sarnaby";
}

std::string RegistryRootName(RegRoot Root) {
    return Root == RegRoot::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

bool RegistryKeyExists(RegRoot Root, const std::string& Key) {
    Document doc;
    return ValidKey(Key) && Load(Root, doc) == LoadState::Loaded &&
           KeyExists(doc, FullKeyName(Root, Key));
}

RegLookup RegistryGetValue(RegRoot Root, const std::string& Key, const std::string& Name,
                           RegValue& Value) {
    Document doc;
    const std::string fullName = FullKeyName(Root, Key);
    // A file that is missing or unusable looks the same to the caller as a key that is not there.
    if (!ValidKey(Key) || Load(Root, doc) != LoadState::Loaded || !KeyExists(doc, fullName)) {
        return RegLookup::NoKey;
    }
    Section* section = FindSection(doc, fullName);
    // A key known only through a sub-key has no section, which gives NoValue rather than NoKey.
    // Value is left untouched unless the answer is Found.
    const Entry* entry = section == nullptr ? nullptr : FindValue(*section, Name);
    if (entry == nullptr) {
        return RegLookup::NoValue;
    }
    Value = entry->Value;
    return RegLookup::Found;
}

bool RegistrySetDword(RegRoot Root, const std::string& Key, const std::string& Name,
                      uint32_t Value) {
    // "dword:", eight digits and the final zero take 15 characters; 31 becomes "dword:0000001f".
    char data[16];
    std::snprintf(data, sizeof data, "dword:%08x", static_cast<unsigned>(Value));
    return SetValue(Root, Key, Name, data);
}

bool RegistrySetString(RegRoot Root, const std::string& Key, const std::string& Name,
                       const std::string& Value) {
    return !HasLineBreak(Value) && SetValue(Root, Key, Name, QuoteText(Value));
}

bool RegistrySetStrings(RegRoot Root, const std::string& Key, const std::string& Name,
                        const std::vector<std::string>& Values) {
    std::string bytes;
    for (const std::string& value : Values) {
        // An empty string would be two zeros in a row, which a reader takes for the end of the
        // list, and a zero inside would cut one string in two.
        if (value.empty() || value.find('\0') != std::string::npos) {
            return false;
        }
        bytes += value;
        bytes += '\0';
    }
    // The second zero ends the list: "ab" and "c" give hex(7):61,62,00,63,00,00.
    bytes += '\0';
    std::string data = "hex(7):";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, i == 0 ? "%02x" : ",%02x",
                      static_cast<unsigned>(static_cast<unsigned char>(bytes[i])));
        data += byte;
    }
    return SetValue(Root, Key, Name, data);
}

bool RegistryCreateKey(RegRoot Root, const std::string& Key) {
    Document doc;
    // A missing file is no obstacle: doc is then empty, and saving it creates the file.
    if (!ValidKey(Key) || Load(Root, doc) == LoadState::Unusable) {
        return false;
    }
    // Nothing is written when the key is there already, even if only a sub-key shows it.
    if (KeyExists(doc, FullKeyName(Root, Key))) {
        return true;
    }
    // Every missing key on the way down gets its own section, as an export lists them.
    for (std::size_t end = Key.find('\\');; end = Key.find('\\', end + 1)) {
        const std::string fullName = FullKeyName(Root, Key.substr(0, end));
        if (FindSection(doc, fullName) == nullptr) {
            AddSection(doc, fullName);
        }
        if (end == std::string::npos) {
            break;
        }
    }
    return Save(Root, doc);
}

} // namespace sarnaby::settings
