// registerPlayerDetailNibs: registers the nibs of the player's detail-table
// cells (control row, info and header rows, photo-library rows); a test's
// stand-ins are left alone. The player calls it before its table asks for
// cells; the app may call it at start-up.
#pragma once

void registerPlayerDetailNibs();
