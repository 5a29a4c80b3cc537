/*
 * Turns pictures, paths and dates into the texts that rows hold, in relative or absolute form as
 * the current configuration asks. A picture's address is built at first use and kept in a map for
 * its form, so SetConfig can change the link form between trees without clearing anything.
 */
#include "indexpage/IndexPageTexts.h"

#include "base/Paths.h"

#include <utility>

namespace sarnaby::indexpage {

using base::JoinPath, base::PageLinks, base::RunConfig;

IndexPageTexts::IndexPageTexts(RowPictures Pictures, RunConfig Config)
    : pictures_(std::move(Pictures)), config_(std::move(Config)) {}

bool IndexPageTexts::RelativeLinksWanted() const {
    return config_.Links == PageLinks::Relative;
}

// The reference stays good while more pictures are added, since map entries do not move and none
// is erased here.
const std::string& IndexPageTexts::PictureAddress(std::string_view Picture) {
    return RelativeLinksWanted() ? EmbeddedPicture(Picture) : PictureFileAddress(Picture);
}

std::string IndexPageTexts::LinkAddress(std::string_view PageDir, std::string_view Path) {
    // PageDir matters only for relative links.
    return RelativeLinksWanted() ? RelativeAddress(PageDir, Path) : files_.Address(Path);
}

std::string IndexPageTexts::DateText(double Day) {
    return dates_.Text(Day);
}

const std::string& IndexPageTexts::EmbeddedPicture(std::string_view Picture) {
    auto found = embeddedPictures_.find(Picture);
    if (found == embeddedPictures_.end()) {
        // A picture without bytes gets an address with empty data, which is kept like the others.
        const auto bytes = pictures_.Bytes.find(Picture);
        const std::string_view given =
            bytes == pictures_.Bytes.end() ? std::string_view() : std::string_view(bytes->second);
        found = embeddedPictures_.emplace(Picture, DataAddress("image/gif", given)).first;
    }
    return found->second;
}

const std::string& IndexPageTexts::PictureFileAddress(std::string_view Picture) {
    auto found = pictureFileAddresses_.find(Picture);
    if (found == pictureFileAddresses_.end()) {
        found =
            pictureFileAddresses_.emplace(Picture, FileAddress(JoinPath(pictures_.Dir, Picture)))
                .first;
    }
    return found->second;
}

} // namespace sarnaby::indexpage
