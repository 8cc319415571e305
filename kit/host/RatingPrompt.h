// RatingPrompt: the desktop's rating prompt, shown when the app asks the
// store for a review.
//
// A real device may answer a review request with its own small rating
// dialog. install() makes the simulated store review show one as an alert in
// the app's window ("Enjoying Kickmora?", a row of star choices and
// "Not Now"); any choice closes it. Nothing is sent anywhere: the choice is
// only logged. uninstall() takes the prompt back. Main thread only.
#pragma once

namespace kit {

class RatingPrompt {
public:
    static constexpr const char* title = "Enjoying Kickmora?";
    static constexpr const char* message = "Tap a star to rate it.";
    static constexpr const char* notNow = "Not Now";

    static void install();
    static void uninstall();
};

} // namespace kit
