// ScreenRegistry: every controller Storyboard and Nib can make, by name.
//
// For checks that go over all screens an app registered (each one made,
// shown and let go). The lists are sorted and hold only what was registered
// with a builder.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kit {

// (storyboard, identifier) of every registered scene.
std::vector<std::pair<std::string, std::string>> registeredScenes();
// Names of every nib that makes a controller.
std::vector<std::string> registeredControllerNibs();

} // namespace kit
