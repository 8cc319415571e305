// The score video maker's screens, registered with their storyboards.
#pragma once

void registerVideoEditorScreens();
