// The memory that a thread reads files into, made on its first read and kept for every file after.
#pragma once

#include <cstddef>
#include <memory>
#include <span>

namespace sarnaby::platform {

class ReadBuffer {
  public:
    // Large enough that a big file is read in few system calls.
    static constexpr std::size_t Size = 128 * 1024;

    // Nothing is allocated before the first read, so making one cannot fail.
    ReadBuffer() = default;
    ReadBuffer(const ReadBuffer&) = delete;
    ReadBuffer& operator=(const ReadBuffer&) = delete;

    // The Size bytes to read into; throws std::bad_alloc when they cannot be allocated.
    std::span<char> Bytes();

  private:
    std::unique_ptr<char[]> bytes_;
};

} // namespace sarnaby::platform
