// The store page where the user rates the app, from the settings' app id.
#pragma once

#include <optional>
#include <string>

// The link for an app id of digits only (any other id could steer it to
// another page); none otherwise.
std::optional<std::string> rateAppLink();
// Opens the link through the application's URL opener; nothing without one.
void openRateAppPage();
