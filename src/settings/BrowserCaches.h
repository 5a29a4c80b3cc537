// Where the browsers keep their caches, as their own registry entries say. A read that fails
// gives the empty text (or one path) with its failure, for the caller to report.
#pragma once

#include "base/Failure.h"

#include <cstdint>
#include <string>

WithFailure<std::string> ReadNetscapeCacheDir();
WithFailure<std::string> ReadIECacheDir();
WithFailure<int32_t> ReadIECachePathCount();
WithFailure<std::string> ReadIECachePath(int32_t n);
