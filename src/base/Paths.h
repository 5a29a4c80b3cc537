// Path texts: the program works on native absolute paths without a trailing '/' (except "/").
#pragma once

#include <string>
#include <string_view>

namespace sarnaby::base {

// The part after the last '/', or the whole path when nothing follows it ("/" gives "/").
std::string LastPathPart(const std::string& Path);

// Dir + "/" + Name, without a doubled '/' after the root.
std::string JoinPath(const std::string& Dir, std::string_view Name);

// The directory that holds Path: "/" for a name right below the root, "." for a bare name.
std::string ParentPath(const std::string& Path);

// Path without trailing '/' characters; "/" stays "/".
std::string WithoutTrailingSlash(std::string Path);

// True when Path is Dir itself or lies below it ("/" holds every absolute path).
bool IsInsideDirectory(std::string_view Path, std::string_view Dir);

// The part of Path below Dir, without a leading '/': empty when Path is Dir itself. Path lies
// inside Dir (IsInsideDirectory).
std::string_view PathInside(std::string_view Path, std::string_view Dir);

} // namespace sarnaby::base
