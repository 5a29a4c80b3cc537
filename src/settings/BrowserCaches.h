// Where the browsers keep their caches, as their own registry entries say.
#pragma once

#include <cstdint>
#include <string>

std::string ReadNetscapeCacheDir();
std::string ReadIECacheDir();
int32_t ReadIECachePathCount();
std::string ReadIECachePath(int32_t n);
