// GuideView: a horizontal carousel of short guide pages, 120 points high
// and as wide as the screen. Pages are configuration items, drawn by the
// cells of the nib "GuideCollectionViewCell" (a GuidePageCell), 280 by 120
// points, 5 points apart, with 5 points of inset at both ends.
//
// Nib-backed: made from code or a nib, it loads the nib "GuideView" with
// itself as owner. Screens hand it its pages with setGuideItems, which
// reloads guideCollectionView; it starts with no pages and reacts to no
// selection.
#pragma once

#include "Core/PlaylistItem.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>
#include <vector>

class GuideView : public kit::View {
public:
    static constexpr const char* nibName = "GuideView";
    static constexpr const char* pageNibName = "GuideCollectionViewCell";
    static constexpr double height = 120;
    static constexpr double pageWidth = 280;
    static constexpr double pageSpacing = 5;

    GuideView();
    ~GuideView() override;

    // The builder of the nib (registered by registerSharedViewNibs).
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

    const std::string guideCollectionViewCell = "guideCollectionViewCell";
    const std::vector<PlaylistItem>& guideItems() const { return m_guideItems; }
    // Replaces the pages and reloads the carousel, so it shows them.
    void setGuideItems(std::vector<PlaylistItem> items);
    std::weak_ptr<kit::CollectionView> guideCollectionView;

private:
    std::vector<PlaylistItem> m_guideItems;
    class Source;
    std::shared_ptr<Source> m_source;
};
