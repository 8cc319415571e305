// The arrow menu's direction and the lengths its controller, panel and rows
// share. All lengths are in points.
#pragma once

enum class DPArrowMenuDirection {
    // The panel lies below the sender; the arrow is on its top edge.
    up = 0,
    // The panel lies above the sender; the arrow is on its bottom edge.
    down = 1,
};

namespace DPArrowMenuLayout {
// Least distance between the panel and the screen's edges; also the right-hand arrow inset.
inline constexpr double menuMargin = 4;
// The left-hand arrow inset.
inline constexpr double arrowMinInset = 4;
inline constexpr double arrowHalfWidth = 8;
// Added once to the panel's height.
inline constexpr double arrowHeight = 10;
// Row's left inset, gap between icon and title, title's right inset.
inline constexpr double cellMargin = 6;
inline constexpr double menuIconSize = 24;
} // namespace DPArrowMenuLayout
