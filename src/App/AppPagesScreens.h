// registerAppPages: registers the rating page, the permission page and the
// web page screen (nib controllers by class name; the web page also as the
// "web" tab scene of the "Main" storyboard) and the guide page cell's nib.
// The program calls it once at start-up; tests call it in their set-up.
// Registering again replaces the builders with the same ones.
#pragma once

void registerAppPages();
