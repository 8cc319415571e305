// SoundCategoryVC: the entry screen of the sound boards. One row per sound
// section of the settings ("soundCategoryItems", else the bundle's fallback
// list): a header with the section's title and a more button over a
// carousel of the section's categories.
//
// A section's categories come from the bundle's "soundcategory" file (icon
// absent or "local") or from the cloud database (icon "firebase"); any other
// tag is skipped. They are read once, when the view loads; a cloud reply
// fills its row when it arrives. The loading overlay shows for one second
// (a timer the screen owns). A category tile opens the sound board of that
// category under the section whose key is the category's type; the more
// button opens the board of the whole section. Main thread only.
#pragma once

#include "Core/MenuItemReceiver.h"
#include "Core/PlaylistItem.h"
#include "Sounds/CarouselCatCollectionViewCell.h"
#include "Views/LoadingOverlay.h"
#include "Views/NavigationBackView.h"
#include "Views/SectionCollectionReusableView.h"
#include "kit/base/RunLoop.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/ViewController.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class SoundCategoryVC : public kit::ViewController,
                        public kit::CollectionViewDataSource,
                        public kit::CollectionViewDelegate,
                        public CarouselCatCollectionViewCellDelegate,
                        public SectionCollectionReusableViewDelegate,
                        public MenuItemReceiver {
public:
    static constexpr const char* storyboardName = "Main";
    static constexpr const char* identifier = "SoundCategoryVC";
    static constexpr double overlaySeconds = 1;

    SoundCategoryVC();
    ~SoundCategoryVC() override;
    static void registerScene();

    std::shared_ptr<NavigationBackView> headerView;
    std::shared_ptr<kit::CollectionView> collectionDataView;
    std::shared_ptr<kit::View> messageView;
    std::shared_ptr<kit::Button> btnSearch;
    std::shared_ptr<kit::Button> btnMenu;

    std::optional<PlaylistItem> sectionItem;
    const std::string carouselCellId = "carouselItemCell";
    const std::string headerID = "sectionCollectionReusableView";
    bool isShowBack = false;
    // Opened from the menu: the tapped row, and a back button when asked.
    void receiveMenuItem(const PlaylistItem& item, bool showBack) override
    {
        sectionItem = item;
        if (showBack)
            isShowBack = true;
    }
    // Made on first use.
    std::vector<PlaylistItem>& sectionsItems();
    std::map<std::string, std::vector<PlaylistItem>>& carouselSectionItems();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    void setupUI();
    void setupLayout();
    void loadData();
    void loadCategoryFirebase(const PlaylistItem& section);
    void openCategory(const PlaylistItem& category) override;
    // A section header's "more": the section's own screen.
    void didSelectedMoreWithSectionItem(const PlaylistItem& section) override;
    void openSearch();
    void remoteControlReceived(const kit::RemoteControlEvent& event) override;

    int numberOfSections(kit::CollectionView&) override;
    int numberOfItems(kit::CollectionView&, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView&, kit::IndexPath) override;
    std::shared_ptr<kit::ReusableView> viewForSupplementaryElement(kit::CollectionView&, const std::string& kind,
        kit::IndexPath) override;
    std::optional<kit::Size> sizeForItem(kit::CollectionView&, kit::IndexPath) override;
    std::optional<kit::EdgeInsets> insetForSection(kit::CollectionView&, int section) override;
    std::optional<kit::Size> referenceSizeForHeader(kit::CollectionView&, int section) override;

private:
    LoadingCover m_cover; // the loading cover this screen shows
    std::shared_ptr<SoundCategoryVC> self();
    void push(const std::shared_ptr<kit::ViewController>& screen);
    void hideOverlay();

    std::optional<std::vector<PlaylistItem>> m_sectionsItems;
    std::optional<std::map<std::string, std::vector<PlaylistItem>>> m_carouselSectionItems;
    std::unique_ptr<kit::Timer> m_overlayTimer;
    bool m_overlayShown = false;
};
