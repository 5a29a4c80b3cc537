// Golden pages: the built program indexes the sample site and a tree of hard cases, and every
// index page it writes must equal, byte for byte, the page kept under tests/golden/<case>/ at
// the same relative path (bytes other than letters, digits and "._-/" written as %XX there);
// so must its standard output (stdout.txt). Before the comparison the temporary directory
// becomes @TREE@, the program's directory @PROGRAM@, the date of the date line and of the date
// cells @DATE@, and the size cells of sub-directory rows @SIZE@.
// SARNABY_UPDATE_GOLDEN=1 writes this run's pages there instead of comparing.
#include "support/ChildProgram.h"
#include "support/SettingsFile.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path GoldenRoot = SARNABY_SOURCE_DIR "/tests/golden";

struct GoldenCase {
    const char* Name; // the folder of its golden files
    // The directory parameters of the console, below @TREE@: "site" is a copy of the sample
    // site, "hard" the tree of hard cases.
    std::vector<std::string> Tops;
    int Sort;           // the "Sort" setting: 1 title, 2 file name, 3 size, 4 date
    const char* Fields; // the "Fields" setting: file name, size and date column, '1' shown
    int Searches;       // console runs in a row over the same tree
};

void PrintTo(const GoldenCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

const GoldenCase Cases[] = {
    {"site", {"site"}, 1, "111", 1},
    // The second run lists its own index pages of the first one and passes over them.
    {"site_twice", {"site"}, 1, "111", 2},
    {"sort_title", {"hard"}, 1, "111", 1},
    // The other orders only change the rows of these two.
    {"sort_name", {"hard/kinds", "hard/names"}, 2, "111", 1},
    {"sort_size", {"hard/kinds", "hard/names"}, 3, "111", 1},
    {"sort_date", {"hard/kinds", "hard/names"}, 4, "111", 1},
    {"no_columns", {"hard"}, 1, "000", 1},
    {"size_column", {"hard"}, 2, "010", 1},
    {"name_date_columns", {"hard"}, 4, "101", 1},
};

// ---- The tree of hard cases ----

struct PageFile {
    std::string Path; // below the tree's top
    std::string Head; // what stands between <HEAD> and </HEAD>
    std::string Body;
    int SizeRank; // a larger rank gives a larger file
    int DayRank;  // a larger rank gives a later modification time
};

// In "kinds" each order of the rows differs from every other:
// title  b f d g c e a (d and g tie), name a b c d e f g, size d a f b e c g,
// date   f c a e d b g.
const PageFile HardPages[] = {
    {"kinds/a-form.htm", "<TITLE>Zebra form</TITLE>",
     "<FORM ACTION=\"send\"><INPUT NAME=\"q\"></FORM>", 2, 3},
    {"kinds/b-jpeg.htm", "<title>apple pictures</title>", "<img src=\"apple.jpg\">", 4, 6},
    {"kinds/c-gif.htm", "<TITLE>Mango &amp; \"GIF\" > all</TITLE>", "<IMG SRC=\"mango.gif\">", 6,
     2},
    {"kinds/d-other.htm", "<TITLE>Kiwi</TITLE>", "<IMG SRC=\"kiwi.png\">", 1, 5},
    {"kinds/e-notitle.htm", "", "Only text", 5, 4},
    {"kinds/f-twolines.htm", "<TITLE>\r\n  Banana\r\n  split </TITLE>", "Plain text", 3, 1},
    {"kinds/g-tie.htm", "<TITLE>KIWI</TITLE>", "Same title in capitals", 7, 7},
    {"names/a&b.htm", "<TITLE>Fish &amp; chips</TITLE>", "Ampersand", 1, 1},
    {"names/less<than.htm", "<TITLE>1 > 0</TITLE>", "Less than", 2, 2},
    {"names/quote\"d.htm", "<TITLE>\"Quoted\"</TITLE>", "Quote", 3, 3},
    {"names/100%.htm", "<TITLE>100%</TITLE>", "Per cent", 4, 4},
    {"names/hash#tag.htm", "<TITLE>#tag</TITLE>", "Hash", 5, 5},
    {"names/with space.htm", "<TITLE>With space</TITLE>", "Space", 6, 6},
    {"names/caf\xe9.htm", "<TITLE>Caf\xe9 in Latin-1</TITLE>", "Not UTF-8", 7, 7},
    {"names/line\nfeed.htm", "<TITLE>Line feed</TITLE>", "Line feed", 8, 8},
    {"names/UPPER.HTM", "<TITLE>Upper-case extension</TITLE>", "Upper", 9, 9},
    {"names/long.html", "<TITLE>Four-letter extension</TITLE>", "Long", 10, 10},
    {"names/.hidden.htm", "<TITLE>Hidden</TITLE>", "Never listed", 11, 11},
    {"names/odd &<\"%#\xe9\n>/page.htm", "<TITLE>Inside the odd directory</TITLE>", "Odd", 1, 1},
    {"bare/inner/page.htm", "<TITLE>Below a directory without pages</TITLE>", "Inner", 1, 1},
    {"Nest/page.htm", "<TITLE>Nest</TITLE>", "Level 1", 1, 1},
    {"Nest/a/page.htm", "<TITLE>Nest a</TITLE>", "Level 2", 2, 2},
    {"Nest/a/b/page.htm", "<TITLE>Nest a b</TITLE>", "Level 3", 3, 3},
    {".hidden/page.htm", "<TITLE>In a hidden directory</TITLE>", "Never walked", 1, 1},
};

// Sets both times of Path, to DayRank days (and a few odd seconds) after a fixed moment.
void SetPageTime(const std::string& Path, int DayRank) {
    constexpr time_t FirstDay = 1'600'000'000;
    const time_t at = FirstDay + DayRank * 86'400 + DayRank * 61;
    const struct timespec times[2] = {{at, 0}, {at, 0}};
    if (::utimensat(AT_FDCWD, Path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
        throw std::runtime_error("cannot set the time of " + Path);
    }
}

void BuildHardTree(const TempTree& Work) {
    for (const PageFile& page : HardPages) {
        const std::string padding(static_cast<std::size_t>(page.SizeRank) * 100, '.');
        const std::string path =
            Work.WriteFile("hard/" + page.Path,
                           "<HTML>\r\n<HEAD>" + page.Head + "</HEAD>\r\n<BODY>\r\n" + page.Body +
                               "\r\n<P>" + padding + "</P>\r\n</BODY>\r\n</HTML>\r\n");
        SetPageTime(path, page.DayRank);
    }
    Work.WriteFile("hard/names/notes.txt", "Not a page");
    Work.WriteFile("hard/bare/notes.txt", "Not a page");
    Work.MakeDir("hard/empty");
    fs::create_directory_symlink("kinds", Work.Path("hard/link"));
}

void BuildTrees(const TempTree& Work) {
    fs::copy(SARNABY_SOURCE_DIR "/examples/site", Work.Path("site"), fs::copy_options::recursive);
    BuildHardTree(Work);
}

// ---- Masking ----

void ReplaceAll(std::string& Text, std::string_view From, std::string_view To) {
    for (std::size_t at = Text.find(From); at != std::string::npos;
         at = Text.find(From, at + To.size())) {
        Text.replace(at, From.size(), To);
    }
}

// The date between "<! Date: " and the marker of a generated page.
std::string MaskDateLine(const std::string& Line) {
    const std::string_view start = "<! Date: ";
    const std::size_t marker = Line.find("Created by Sarnaby");
    if (!Line.starts_with(start) || marker == std::string::npos) {
        return Line;
    }
    return std::string(start) + "@DATE@" + Line.substr(marker);
}

// The date cell of page and sub-directory rows, and the size cell of sub-directory rows: it
// is the size of an index page, which holds paths. Up rows hold no values. Fields says which
// of the cells file name, size and date follow the title cell.
std::string MaskRowCells(const std::string& Row, std::string_view Fields) {
    constexpr std::string_view TitleEnd = "</A></TD>";
    constexpr std::string_view CellStart = "<TD>";
    constexpr std::string_view CellEnd = "</TD>";
    std::size_t at = Row.find(TitleEnd);
    if (!Row.starts_with("<TR><TD>") || Row.find(" alt=\"Up\"") != std::string::npos ||
        at == std::string::npos) {
        return Row;
    }
    at += TitleEnd.size();
    const bool subDirectoryRow = Row.find(" alt=\"Dir\"") != std::string::npos;
    const std::string_view masks[] = {"", subDirectoryRow ? "@SIZE@" : "", "@DATE@"};
    std::string masked = Row.substr(0, at);
    for (std::size_t column = 0; column < Fields.size(); ++column) {
        if (Fields[column] != '1') {
            continue;
        }
        const std::size_t end = Row.find(CellEnd, at);
        if (Row.compare(at, CellStart.size(), CellStart) != 0 || end == std::string::npos) {
            return Row;
        }
        if (masks[column].empty()) {
            masked.append(Row, at, end - at);
        } else {
            masked.append(CellStart).append(masks[column]);
        }
        masked.append(CellEnd);
        at = end + CellEnd.size();
    }
    return masked + Row.substr(at);
}

struct Placeholders {
    std::string TreeRoot;
    std::string ProgramDir;
    std::string Fields;

    std::string Paths(std::string Text) const {
        // The longer first, in case one of them holds the other.
        const bool treeFirst = TreeRoot.size() > ProgramDir.size();
        ReplaceAll(Text, treeFirst ? TreeRoot : ProgramDir, treeFirst ? "@TREE@" : "@PROGRAM@");
        ReplaceAll(Text, treeFirst ? ProgramDir : TreeRoot, treeFirst ? "@PROGRAM@" : "@TREE@");
        return Text;
    }

    std::string Page(const std::string& Text) const {
        std::string masked;
        std::size_t start = 0;
        while (start < Text.size()) {
            const std::size_t end = std::min(Text.find('\n', start), Text.size() - 1) + 1;
            const std::string line = Text.substr(start, end - start);
            masked += MaskRowCells(MaskDateLine(line), Fields);
            start = end;
        }
        return Paths(masked);
    }
};

bool IsPlainByte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("/._-").find(c) != std::string_view::npos;
}

// Paths of these bytes alone look the same in the pages' addresses and text.
bool IsPlainPath(std::string_view Path) {
    return std::all_of(Path.begin(), Path.end(), IsPlainByte);
}

// ---- Golden files ----

std::string ReadWhole(const fs::path& Path) {
    std::ifstream in(Path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// A relative path that any checkout can hold: bytes outside letters, digits and "._-/" as %XX.
std::string GoldenName(std::string_view Relative) {
    std::string name;
    for (const char c : Relative) {
        if (IsPlainByte(c)) {
            name += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            name += hex;
        }
    }
    return name;
}

using Outputs = std::map<std::string, std::string>; // golden name -> masked content

// Every index page below Root, by golden name relative to it.
void AddIndexPages(const std::string& Root, const Placeholders& Masks, Outputs& Found) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Root)) {
        if (entry.is_regular_file() && entry.path().filename() == "_dir.htm") {
            const std::string relative = entry.path().string().substr(Root.size() + 1);
            Found[GoldenName(relative)] = Masks.Page(ReadWhole(entry.path()));
        }
    }
}

Outputs ReadGolden(const fs::path& Dir) {
    Outputs golden;
    if (!fs::exists(Dir)) {
        return golden;
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Dir)) {
        if (entry.is_regular_file()) {
            golden[fs::relative(entry.path(), Dir).string()] = ReadWhole(entry.path());
        }
    }
    return golden;
}

void WriteGolden(const fs::path& Dir, const Outputs& Actual) {
    fs::remove_all(Dir);
    for (const auto& [name, content] : Actual) {
        fs::create_directories((Dir / name).parent_path());
        std::ofstream(Dir / name, std::ios::binary) << content;
    }
}

// A line as C would write it, so that line ends and other bytes show.
std::string Visible(std::string_view Line) {
    std::string shown;
    for (const char c : Line) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\r') {
            shown += "\\r";
        } else if (byte == '\n') {
            shown += "\\n";
        } else if (byte < 32 || byte >= 127 || byte == '\\') {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            shown += hex;
        } else {
            shown += c;
        }
    }
    return shown;
}

std::vector<std::string> Lines(const std::string& Text) {
    std::vector<std::string> lines;
    std::istringstream in(Text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string FirstDifference(const fs::path& File, const std::string& Expected,
                            const std::string& Actual) {
    const std::vector<std::string> expected = Lines(Expected);
    const std::vector<std::string> actual = Lines(Actual);
    std::size_t line = 0;
    while (line < expected.size() && line < actual.size() && expected[line] == actual[line]) {
        ++line;
    }
    const auto lineOf = [line](const std::vector<std::string>& lines) {
        return line < lines.size() ? Visible(lines[line]) : std::string("(end of file)");
    };
    return File.string() + ":" + std::to_string(line + 1) +
           ": first difference\n  expected: " + lineOf(expected) +
           "\n  actual:   " + lineOf(actual);
}

void CompareWithGolden(const fs::path& Dir, const Outputs& Actual) {
    const Outputs golden = ReadGolden(Dir);
    for (const auto& [name, content] : Actual) {
        const auto expected = golden.find(name);
        if (expected == golden.end()) {
            ADD_FAILURE() << (Dir / name).string() << ": written, but there is no golden file";
        } else if (expected->second != content) {
            ADD_FAILURE() << FirstDifference(Dir / name, expected->second, content)
                          << "\n  (when the change is meant: SARNABY_UPDATE_GOLDEN=1 rewrites the "
                             "golden files)";
        }
    }
    for (const auto& [name, content] : golden) {
        if (!Actual.contains(name)) {
            ADD_FAILURE() << (Dir / name).string() << ": golden file, but nothing was written";
        }
    }
}

bool UpdatingGolden() {
    const char* update = std::getenv("SARNABY_UPDATE_GOLDEN");
    return update != nullptr && std::string_view(update) == "1";
}

// ---- The runs ----

class GoldenIndexTest : public ::testing::TestWithParam<GoldenCase> {
  protected:
    void WriteSettings(int Sort, const std::string& Fields) const {
        WriteSettingsFile(work, "registry",
                          "\"Sort\"=dword:0000000" + std::to_string(Sort) + "\r\n\"Fields\"=\"" +
                              Fields + "\"\r\n");
    }

    // One console run over the directories Tops of the tree; its standard output.
    std::string Search(const std::vector<std::string>& Tops) const {
        std::vector<std::string> args = {SARNABY_EXE, "--console"};
        for (const std::string& top : Tops) {
            args.push_back(work.Path(top));
        }
        const ChildProgram program(
            args,
            {"LC_ALL=C", "TZ=UTC", "SARNABY_REGISTRY_DIR=" + work.Path("registry"),
             "SARNABY_CACHE_DIR=" + work.Path(".cache"), "SARNABY_DRIVES=C=/"},
            work.Path("out"), work.Path("err"));
        EXPECT_EQ(program.Wait(), 0);
        EXPECT_EQ(work.ReadFile("err"), "");
        return work.ReadFile("out");
    }

    TempTree work; // the indexed tree, the registry store and the output files
};

TEST_P(GoldenIndexTest, IndexPagesAndResultsEqualTheGoldenOnes) {
    const GoldenCase& c = GetParam();
    const Placeholders masks = {work.Root(), fs::canonical(SARNABY_EXE).parent_path().string(),
                                c.Fields};
    if (!IsPlainPath(masks.TreeRoot) || !IsPlainPath(masks.ProgramDir)) {
        GTEST_SKIP() << "The placeholders replace plain paths only (letters, digits and "
                        "\"/._-\"): "
                     << masks.TreeRoot << " " << masks.ProgramDir;
    }
    WriteSettings(c.Sort, c.Fields);
    BuildTrees(work);
    std::string results;
    for (int run = 0; run < c.Searches; ++run) {
        results += Search(c.Tops);
    }
    Outputs actual = {{"stdout.txt", masks.Paths(results)}};
    AddIndexPages(work.Root(), masks, actual);
    const fs::path golden = GoldenRoot / c.Name;
    if (UpdatingGolden()) {
        WriteGolden(golden, actual);
        GTEST_SKIP() << "Golden files written to " << golden.string();
    }
    CompareWithGolden(golden, actual);
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenIndexTest, ::testing::ValuesIn(Cases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
