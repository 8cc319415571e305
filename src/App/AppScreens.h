// registerAppScreens: registers every screen the app can make by storyboard
// name and identifier (the launch screen, the recorder, the import screen,
// the rating, permission and web pages, the league tables, the match
// detail screen, the football news screens, the score-guessing screens, the
// side menu, More and settings, the matches screen).
// The program calls it once before the launch; tests call it in their
// set-up. Registering again replaces the builders with the same ones.
#pragma once

void registerAppScreens();
