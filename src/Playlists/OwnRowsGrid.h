// OwnRowsGrid: the shared SectionGrid for a screen whose own rows sit in the
// sections of one type ("lcplaylist"): the playlists screen's playlists, a
// playlist's videos. Sections of any other type the grid does not serve
// stay empty. The screen keeps its sections in `sectionsItems` and says how
// many rows it has, the cell and size of one and what a tap on one does.
// Main thread only.
#pragma once

#include "Home/SectionGrid.h"

class OwnRowsGrid : public SectionGrid {
public:
    // The type of the sections that hold the screen's own rows.
    static constexpr const char* ownSectionType = "lcplaylist";

    std::vector<PlaylistItem> sectionsItems;

protected:
    virtual size_t ownRowCount() const = 0;
    virtual std::shared_ptr<kit::CollectionViewCell> ownRowCell(kit::CollectionView&, kit::IndexPath, size_t row) = 0;
    virtual kit::Size ownRowSize() const = 0;
    virtual void didSelectOwnRow(size_t row) = 0;

private:
    bool holdsOwnRow(const PlaylistItem& section, int row) const
    {
        return section.type == ownSectionType && row >= 0 && static_cast<size_t>(row) < ownRowCount();
    }
    const std::vector<PlaylistItem>& sections() const final { return sectionsItems; }
    int rowCount(const PlaylistItem& section, int) const final
    {
        return section.type == ownSectionType ? static_cast<int>(ownRowCount()) : 0;
    }
    std::shared_ptr<kit::CollectionViewCell> rowCell(kit::CollectionView& grid, kit::IndexPath path,
        const PlaylistItem& section) final
    {
        return holdsOwnRow(section, path.row) ? ownRowCell(grid, path, static_cast<size_t>(path.row)) : nullptr;
    }
    kit::Size rowSize(kit::IndexPath, const PlaylistItem& section) const final
    {
        return section.type == ownSectionType ? ownRowSize() : kit::Size { 0, 0 };
    }
    void didSelectRow(kit::IndexPath path, const PlaylistItem& section) final
    {
        if (holdsOwnRow(section, path.row))
            didSelectOwnRow(static_cast<size_t>(path.row));
    }
};
