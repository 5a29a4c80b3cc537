// Where the browsers keep their caches, as their own registry entries say. A read that fails
// gives the empty text (or one path) with its failure, for the caller to report.
#pragma once

#include "base/Failure.h"

#include <cstdint>
#include <string>

namespace sarnaby::settings {

base::WithFailure<std::string> ReadNetscapeCacheDir();
base::WithFailure<std::string> ReadIECacheDir();
base::WithFailure<int32_t> ReadIECachePathCount();
base::WithFailure<std::string> ReadIECachePath(int32_t n);

} // namespace sarnaby::settings
