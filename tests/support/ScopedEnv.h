// Environment variables and the working directory changed for a test and put back as they
// were at the end.
#pragma once

#include <optional>
#include <string>

namespace sarnaby::test {

class ScopedEnv {
  public:
    // Sets Name to Value, or removes it when Value is nullptr.
    ScopedEnv(std::string Name, const char* Value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    std::optional<std::string> previous_;
};

// SARNABY_DRIVES for the lifetime of the object, with the drive table read again on both ends.
class ScopedDriveSetting {
  public:
    explicit ScopedDriveSetting(const char* Setting);
    ~ScopedDriveSetting();

  private:
    std::optional<ScopedEnv> setting_;
};

// The working directory for the lifetime of the object; throws when it cannot be changed.
class ScopedWorkingDirectory {
  public:
    explicit ScopedWorkingDirectory(const std::string& Dir);
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

  private:
    std::string previous_;
};

} // namespace sarnaby::test
