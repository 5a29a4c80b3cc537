/*
 * Keeps the user texts and shared constants in global strings that InitMessages fills at run time.
 * GetMsg only reads the table, so before InitMessages has run a valid number gives the empty text.
 * The strings stay writable afterwards and have no lock.
 */
#include "common/UMessage.h"

#include <array>
#include <stdexcept>

std::string CRLF;
std::string QuoteChar;
std::string SettingsKey;

namespace {

std::array<std::string, MsgTableSize> MsgTable;

struct MessageText {
    int Number;
    const char* Text;
};

// Number 22 has no row because its text contains the line break and is put together in
// InitMessages.
constexpr MessageText MessageTexts[] = {
    {1, "Cache not found"},
    {2, "&End"},
    {3, "Stop"},
    {4, "Invalid Directory"},
    {5, "Error "},
    {7, "Search Cache manual"},
    {8, "Sarnaby"},
    {11, "&Start"},
    {12, "new: "},
    {13, "changed: "},
    {14, "deleted: "},
    {15, "Status "},
    {16, "Sarnaby "},
    {17, "File \"_dir.htm\" does not exist "},
    {18, "Netscape Navigator 3"},
    {19, "Microsoft Internet Explorer"},
    {20, "Directory does not exist"},
    {21, "Error starting Browser "},
    {50, "&Settings"},
    {51, "&Options..."},
    {53, "&Help"},
    {54, "&Content"},
    {55, "Sarnaby Info"},
    {56, "Search:"},
    {57, "Found files"},
    {58, "Directory"},
    {59, "Drives"},
    {60, "Actual drive"},
    {61, "Actual directory"},
    {62, "Cache"},
    {63, "Search:"},
    {64, "Search Batch:"},
    {65, "Drives..."},
    {66, "End"},
    {100, "Sarnaby Info"},
    {101, "Version "},
    {120, "Options"},
    {121, "Sort for"},
    {122, "Title"},
    {123, "Filename"},
    {124, "Size"},
    {125, "Date"},
    {126, "Fields"},
    {127, "OK"},
    {128, "Cancel"},
    {154, "OK"},
    {155, "Cancel"},
    {156, "Close"},
    {160, "Search Cache"},
    {171, "Write error registry"},
    {180, "Error: Index Add "},
    {181, "Directory: "},
    {182, "File name"},
    {183, "Size"},
    {184, "Date"},
    {185, "Error: Create index "},
    {186, " File "},
    {187, " Files "},
    {188, "Type"},
    {189, "Title"},
    {200, "Error: Load "},
    {201, "No title"},
    {202, "Error: Title "},
    {203, "Error: Search Type "},
    {204, "Error: Update directory "},
};

} // namespace

void InitMessages() {
    CRLF = "\r\n";
    QuoteChar.assign(1, '"');
    SettingsKey = "SOFTWARE\\Brisquel\\Sarnaby\\Options";
    for (const MessageText& message : MessageTexts) {
        // The index is not checked here, so each row's number must lie within 1 to 500. If two
        // rows shared a number, the later one would win.
        MsgTable[message.Number - 1] = message.Text;
    }
    // This has to follow the assignment of CRLF above; with CRLF still empty, the two lines of the
    // message would run together.
    MsgTable[22 - 1] = std::string("Error starting Browser ") + CRLF + "No assoziation to HTM file";
}

std::string GetMsg(int Number) {
    // The check keeps the index within 0 to 499. An unset number inside the range, such as 6, does
    // not throw but returns an empty string.
    if (Number < 1 || Number > MsgTableSize) {
        throw std::out_of_range("message number " + std::to_string(Number) + " outside 1 to 500");
    }
    return MsgTable[Number - 1];
}
