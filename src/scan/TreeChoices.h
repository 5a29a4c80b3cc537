// What a console run keeps of each tree it indexes: the style and the link form of the tree's
// top index page, each unless the command line chose it for the run.
#pragma once

#include "settings/Settings.h"

#include <cstdint>
#include <string>

struct TreeChoices {
    bool StyleFromTree = false;
    bool LinksFromTree = false;
    // What applies to a tree without an index page of ours, or whose page tells nothing.
    int32_t StoredStyle = ClassicStyle;
    int32_t StoredLinks = AbsoluteLinks;
};

// Before the walk of the top directory Top: the style and the link form of Settings, the run's
// page settings, that Choices take from Top's index page, or their stored values. False, with
// Settings as they were, when Choices take nothing from the tree.
bool ApplyTreeChoices(const TreeChoices& Choices, const std::string& Top, IndexSettings& Settings);
