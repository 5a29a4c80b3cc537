#include "indexpage/IndexPageTexts.h"

#include "base/Paths.h"
#include "platform/FileSystem.h"
#include "platform/ProgramDir.h"

#include <utility>

IndexPageTexts::IndexPageTexts() : IndexPageTexts(ProgramDirectory()) {}

IndexPageTexts::IndexPageTexts(std::string PictureDir, RunConfig Config)
    : pictureDir_(std::move(PictureDir)), config_(std::move(Config)) {}

bool IndexPageTexts::RelativeLinksWanted() const {
    return config_.Links == PageLinks::Relative;
}

const std::string& IndexPageTexts::PictureAddress(const std::string& Picture) {
    return RelativeLinksWanted() ? EmbeddedPicture(Picture) : PictureFileAddress(Picture);
}

std::string IndexPageTexts::LinkAddress(std::string_view PageDir, std::string_view Path) {
    return RelativeLinksWanted() ? RelativeAddress(PageDir, Path) : files_.Address(Path);
}

std::string IndexPageTexts::DateText(double Day) {
    return dates_.Text(Day);
}

const std::string& IndexPageTexts::EmbeddedPicture(const std::string& Picture) {
    auto found = embeddedPictures_.find(Picture);
    if (found == embeddedPictures_.end()) {
        std::string bytes;
        ReadWholeFile(JoinPath(pictureDir_, Picture), bytes);
        found = embeddedPictures_.emplace(Picture, DataAddress("image/gif", bytes)).first;
    }
    return found->second;
}

const std::string& IndexPageTexts::PictureFileAddress(const std::string& Picture) {
    auto found = pictureFileAddresses_.find(Picture);
    if (found == pictureFileAddresses_.end()) {
        found = pictureFileAddresses_.emplace(Picture, FileAddress(JoinPath(pictureDir_, Picture)))
                    .first;
    }
    return found->second;
}
