// CategoryChannelsViewController: the "ukchannels" channels of one kind
// (categoryID "0" music, "1" news, "2" story) as a three-column grid under
// a title and the header "Top Channels".
//
// Whoever opens it assigns categoryID before the view loads; left unset, as
// for a tab, the key of the tab item naming the screen is taken. Any other
// code loads nothing and leaves the title, under an empty grid. A tap hands the channel, the list and
// its index to the full audio player. Storyboard "Main", identifier
// "CategoryChannelsViewController". Main thread only.
#pragma once

#include "Core/RadioItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CategoryChannelsViewController : public kit::ViewController,
                                       public kit::CollectionViewDataSource,
                                       public kit::CollectionViewDelegate {
public:
    static constexpr const char* storyboardName = "Main";
    static constexpr const char* identifier = "CategoryChannelsViewController";
    static constexpr const char* headerID = "headerDetails";
    static constexpr const char* cellID = "musicCell";
    static constexpr const char* unsetCategoryID = "cateID";

    static void registerScene();
    CategoryChannelsViewController();

    std::shared_ptr<kit::CollectionView> collectionDataView;
    std::shared_ptr<kit::Label> lblTitle;
    std::string categoryID = unsetCategoryID;
    const double cellWidth;
    double cellHeight;
    std::vector<RadioItem> radioItems;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void btnBack_Clicked();

    int numberOfItems(kit::CollectionView&, int section) override;
    std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView&, kit::IndexPath) override;
    std::shared_ptr<kit::ReusableView> viewForSupplementaryElement(kit::CollectionView&, const std::string& kind,
        kit::IndexPath) override;
    std::optional<kit::EdgeInsets> insetForSection(kit::CollectionView&, int section) override;
    void didSelectItem(kit::CollectionView&, kit::IndexPath) override;

private:
    std::shared_ptr<kit::Button> m_back;
};
