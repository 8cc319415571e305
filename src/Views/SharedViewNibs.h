// registerSharedViewNibs: registers the builders of the shared tiles and
// panels (category, deep-link and round cells, the empty-state panel, the
// guide carousel, the pulse view). The app calls it once at start-up, tests
// in their set-up; registering again replaces the builders.
#pragma once

void registerSharedViewNibs();
