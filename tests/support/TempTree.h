// A temporary directory tree for a test, removed with everything in it at the end, however deep.
#pragma once

#include <string>
#include <string_view>

namespace sarnaby::test {

class TempTree {
  public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // The root directory, without a trailing '/'.
    const std::string& Root() const { return root_; }
    // Root() + "/" + relative.
    std::string Path(std::string_view relative) const;

    // Creates a file (and its missing parent directories) with the given bytes.
    std::string WriteFile(std::string_view relative, std::string_view content) const;
    // Creates a directory and its missing parents.
    std::string MakeDir(std::string_view relative) const;
    // The whole content of a file, or the empty text when it cannot be read.
    std::string ReadFile(std::string_view relative) const;
    bool Exists(std::string_view relative) const;

  private:
    std::string root_;
};

} // namespace sarnaby::test
