// The result that a search shows when it has walked a scope.
#pragma once

#include <string>

// The result that the next ShowResult shows.
void SetResultDirectory(const std::string& Directory, const std::string& Message);

// Shows the result with the run's counts. It writes nothing: the walks write their index pages.
void ShowResult();
