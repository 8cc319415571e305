// MediaFormatView: the strip of format tiles from which the audio extractor's
// output format is picked (nib "MediaFormatView", screen-wide, 120 high).
// Each tile is a configuration item: `title` on the tile, `key` the format
// (the file extension). The chosen key is highlighted and kept under
// "AudioFileFormatKey"; a stored key that none of the tiles has is not
// taken ("m4a" stays current). A tap tells the delegate (held weakly).
// Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/View.h"

#include <memory>
#include <string>
#include <vector>

class MediaFormatViewDelegate {
public:
    virtual ~MediaFormatViewDelegate() = default;
    virtual void didSelectedMediaFormat(const PlaylistItem& item) = 0;
};

class MediaFormatView : public kit::View {
public:
    static constexpr const char* nibName = "MediaFormatView";
    static constexpr const char* formatDefaultsKey = "AudioFileFormatKey";
    static constexpr const char* defaultFormat = "m4a";
    static constexpr double height = 120;

    MediaFormatView();
    explicit MediaFormatView(const kit::Rect& frame);
    ~MediaFormatView() override;
    static void registerNibs();

    // The stored key when one of `items` has it, else the default.
    static std::string storedFormat(const std::vector<PlaylistItem>& items);

    void setDataItems(std::vector<PlaylistItem> items);
    const std::vector<PlaylistItem>& dataItems() const { return m_dataItems; }
    const std::string& currentMediaFormat() const { return m_currentMediaFormat; }
    // A tap on the tile of `index` (what the collection's selection does).
    void selectItem(size_t index);

    const std::string dataCollectionViewCell = "dataCollectionViewCell";
    std::weak_ptr<MediaFormatViewDelegate> delegate;
    std::weak_ptr<kit::CollectionView> dataCollectionView;

private:
    class Source;
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);
    void commonInit();
    void setupCollectionView();
    void choose(size_t index);

    std::vector<PlaylistItem> m_dataItems;
    std::string m_currentMediaFormat = defaultFormat;
    std::shared_ptr<Source> m_source;
};
