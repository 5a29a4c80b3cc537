#include "indexpage/IndexPageTexts.h"

#include "base/Paths.h"
#include "platform/FileSystem.h"
#include "platform/ProgramDir.h"
#include "settings/Settings.h"

#include <utility>

namespace {

bool RelativeLinksWanted() {
    return CurrentSettings().Links == RelativeLinks;
}

} // namespace

IndexPageTexts::IndexPageTexts() : IndexPageTexts(ProgramDirectory()) {}

IndexPageTexts::IndexPageTexts(std::string Dir) : PictureDir(std::move(Dir)) {}

const std::string& IndexPageTexts::PictureAddress(const std::string& Picture) {
    return RelativeLinksWanted() ? EmbeddedPicture(Picture) : PictureFileAddress(Picture);
}

std::string IndexPageTexts::LinkAddress(std::string_view PageDir, std::string_view Path) {
    return RelativeLinksWanted() ? RelativeAddress(PageDir, Path) : Files.Address(Path);
}

std::string IndexPageTexts::DateText(double Day) {
    return Dates.Text(Day);
}

const std::string& IndexPageTexts::EmbeddedPicture(const std::string& Picture) {
    auto found = EmbeddedPictures.find(Picture);
    if (found == EmbeddedPictures.end()) {
        std::string bytes;
        ReadWholeFile(JoinPath(PictureDir, Picture), bytes);
        found = EmbeddedPictures.emplace(Picture, DataAddress("image/gif", bytes)).first;
    }
    return found->second;
}

const std::string& IndexPageTexts::PictureFileAddress(const std::string& Picture) {
    auto found = PictureFileAddresses.find(Picture);
    if (found == PictureFileAddresses.end()) {
        found =
            PictureFileAddresses.emplace(Picture, FileAddress(JoinPath(PictureDir, Picture))).first;
    }
    return found->second;
}
