/*
 * Each class saves a piece of process-wide state in its constructor, changes it, and puts it back
 * in its destructor. Nested objects must therefore end in reverse order.
 */
#include "support/ScopedEnv.h"

#include "platform/DriveTable.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

namespace sarnaby::test {

ScopedEnv::ScopedEnv(std::string Name, const char* Value) : name_(std::move(Name)) {
    if (const char* previous = std::getenv(name_.c_str())) {
        // Copied, as the setenv or unsetenv below may invalidate the pointer from getenv.
        previous_ = previous;
    }
    Value != nullptr ? ::setenv(name_.c_str(), Value, 1) : ::unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
    previous_ ? ::setenv(name_.c_str(), previous_->c_str(), 1) : ::unsetenv(name_.c_str());
}

ScopedDriveSetting::ScopedDriveSetting(const char* Setting) {
    setting_.emplace("SARNABY_DRIVES", Setting);
    platform::ReloadDriveTable();
}

ScopedDriveSetting::~ScopedDriveSetting() {
    // Ended by hand, since a member would outlive this body and the reload would still read the
    // test's value.
    setting_.reset();
    platform::ReloadDriveTable();
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::string& Dir)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(Dir);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
    // With an error code, a previous directory that is gone does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

} // namespace sarnaby::test
