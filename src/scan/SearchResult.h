// The result that a search shows when it has walked a scope.
#pragma once

#include <string>

// The result that the next ShowResult shows.
void SetResultDirectory(const std::string& Directory, const std::string& Message);

// Writes the index of a walk left inside a sub-directory, then shows the result with the
// run's counts.
void ShowResult();
