// The radio screens the storyboard "Main" offers, registered at start-up.
#pragma once

void registerRadioScreens();
