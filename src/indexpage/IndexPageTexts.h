// What the rows of index pages share, made once and kept for the pages that follow: the
// addresses of the pictures, the encoded directory part of file addresses, and date texts.
// Each walk makes its own from the pictures read for it, so a picture put beside the program
// since an earlier walk is seen.
#pragma once

#include "base/RunConfig.h"
#include "indexpage/HtmlText.h"
#include "platform/LocaleFormat.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace sarnaby::indexpage {

// The pictures that the rows show: the directory they lie in, which their "FILE:///" addresses
// name, and the bytes of each by file name, which their "data:" addresses hold.
struct RowPictures {
    std::string Dir;
    std::map<std::string, std::string, std::less<>> Bytes; // none for a picture not read
};

// Used by one thread, the one that builds the pages.
class IndexPageTexts {
  public:
    // With Pictures, for pages as Config has them.
    explicit IndexPageTexts(RowPictures Pictures, base::RunConfig Config = {});

    // What the pages follow: the configuration of the tree being walked.
    const base::RunConfig& Config() const { return config_; }
    // The configuration of the next tree's pages.
    void SetConfig(base::RunConfig Config) { config_ = std::move(Config); }

    // The address of the picture file Picture: with relative links a "data:" address of its
    // bytes (the page then needs nothing outside its tree), else its "FILE:///" address.
    const std::string& PictureAddress(std::string_view Picture);
    // The address of Path in the index page of the directory PageDir, as the configuration asks.
    std::string LinkAddress(std::string_view PageDir, std::string_view Path);
    // The DateTimeText of Day, kept for the rows of the same time.
    std::string DateText(double Day);
    // The user's own CSS for modern pages, as read from the file the settings name.
    void SetStyleSheet(std::string Css) { styleSheetCss_ = std::move(Css); }
    const std::string& StyleSheet() const { return styleSheetCss_; }

  private:
    bool RelativeLinksWanted() const;
    const std::string& EmbeddedPicture(std::string_view Picture);
    const std::string& PictureFileAddress(std::string_view Picture);

    RowPictures pictures_;
    base::RunConfig config_;
    std::map<std::string, std::string, std::less<>> embeddedPictures_;
    std::map<std::string, std::string, std::less<>> pictureFileAddresses_;
    FileAddresses files_;
    platform::DateTexts dates_;
    std::string styleSheetCss_;
};

} // namespace sarnaby::indexpage
