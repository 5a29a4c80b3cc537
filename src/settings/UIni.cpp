#include "settings/UIni.h"

int32_t SortOrder = 1;
int32_t FieldFileName = 1;
int32_t FieldSize = 1;
int32_t FieldDate = 1;
std::string ManualCacheDir;
std::string SelectedDrives;
std::string AvailableDrives;
