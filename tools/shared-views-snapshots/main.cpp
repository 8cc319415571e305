// Usage: shared-views-snapshots OUTPUT_FOLDER
// Writes menu-, tiles-, empty- and controls-<profile>.png with the built-in
// manifest's theme. The guide pages are plain stand-ins: the real page cell
// belongs to the app shell.
#include "Core/CMSConfig.h"
#include "Core/Constant.h"
#include "Views/AddBorder.h"
#include "Views/CategoryCollectionViewCell.h"
#include "Views/CustomBorderButton.h"
#include "Views/DPArrowMenu.h"
#include "Views/DeepLinkCollectionViewCell.h"
#include "Views/EmptyBorderLabel.h"
#include "Views/GradientButton.h"
#include "Views/GuidePageCell.h"
#include "Views/GuideView.h"
#include "Views/NoDataView.h"
#include "Views/RoundCollectionViewCell.h"
#include "Views/SharedViewNibs.h"
#include "kit/base/RunLoop.h"
#include "kit/draw/Drawing.h"
#include "kit/draw/FontLibrary.h"
#include "kit/image/ImageIO.h"
#include "kit/draw/Renderer.h"
#include "kit/ui/Application.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <cstdio>
#include <filesystem>

namespace {

// A page cell showing only the item's title. GuideView gets it through the nib registration in
// main and fills it through the overridden configure().
class StandInPage : public GuidePageCell {
public:
    StandInPage()
    {
        label->setTextAlignment(kit::TextAlignment::Center);
        label->setTextColor(kit::Color::white());
        label->setAutoresizingMask(kit::Autoresizing::FlexibleWidth | kit::Autoresizing::FlexibleHeight);
        // The label already exists here, although it is declared at the end of the class: default
        // member initialisers run before the constructor's body.
        contentView()->addSubview(label);
        setBackgroundColor(kit::Color::rgba(0.2, 0.2, 0.2));
        layer().cornerRadius = 8;
    }
    void configure(const PlaylistItem& item) override { label->setText(item.title); }
    void layoutSubviews() override
    {
        GuidePageCell::layoutSubviews();
        // Done after the base class's layout, so the label takes the content view's bounds as that
        // layout left them.
        label->setFrame(contentView()->bounds());
    }
    std::shared_ptr<kit::Label> label = std::make_shared<kit::Label>();
};

// Fills the three fields these pictures use and leaves the others at their defaults. Passing {}
// for the icon or the note means none.
PlaylistItem item(std::string title, std::optional<std::string> icon, std::optional<std::string> note)
{
    PlaylistItem value;
    value.title = std::move(title);
    value.icon = std::move(icon);
    value.note = std::move(note);
    return value;
}

// The bar colour, so tiles in the background colour show their edges.
std::shared_ptr<kit::View> screenRoot()
{
    auto root = std::make_shared<kit::View>(kit::Screen::main().bounds());
    root->setBackgroundColor(CMSConfig::settings().themeStyle.bgColorNavigationBar);
    return root;
}

// Prints one line for each picture, whether written or failed, and returns the result so that main
// can carry on and still report a failure at the end.
bool save(kit::View& view, const std::filesystem::path& path)
{
    auto image = kit::Renderer::renderView(view);
    const bool ok = image && kit::writePNG(*image, path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    return ok;
}

bool renderMenu(const std::filesystem::path& path)
{
    // The menu is drawn inside a real window with a root controller, and it is the window that
    // gets saved, not a single view.
    auto window = std::make_shared<kit::Window>(kit::Screen::main().bounds());
    window->setRootViewController(std::make_shared<kit::ViewController>());
    window->rootViewController()->view()->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor);
    window->makeKeyAndVisible();
    const double width = kit::Screen::main().bounds().width();
    auto sender = kit::Button::withTitle("⋯");
    // The button is 44 wide and starts 60 from the right edge, which leaves a margin of 16.
    sender->setFrame({ width - 60, 120, 44, 44 });
    sender->setBackgroundColor(kit::Color::rgba(0.3, 0.3, 0.3));
    window->addSubview(sender);
    DPArrowMenuViewModels rows {
        std::make_shared<DPArrowMenuViewModel>("Share", "ic-more", "share"),
        std::make_shared<DPArrowMenuViewModel>("Add to playlist", "star", "add"),
        std::make_shared<DPArrowMenuViewModel>("Remove", std::nullopt, "remove"),
    };
    DPArrowMenu::shared()->showArrowMenu(sender, std::nullopt, rows, nullptr, nullptr);
    // Lets the main run loop work for 0.3 seconds before the picture is taken, so that timed or
    // queued work from showing the menu can run first.
    kit::mainRunLoop().runFor(0.3);
    const bool ok = save(*window, path);
    // Reset only after saving, so the menu is still there for the picture and the next profile
    // starts with a new shared instance.
    DPArrowMenu::resetShared();
    return ok;
}

bool renderTiles(const std::filesystem::path& path)
{
    auto root = screenRoot();
    const double width = root->bounds().width();
    // Two columns with 16 at each side and 8 between them: a screen 375 wide gives (375 - 32 - 8)
    // / 2 = 167.5.
    const double tileWidth = (width - 16 * 2 - 8) / 2;
    const PlaylistItem categories[] = {
        item("Goals", "futbol", "solid"),
        item("Highlights", "star", "image"),
        item("Clubs", "github", "brand"),
        item("Unknown icon", "no-such-icon", "solid"),
    };
    double y = 60;
    for (size_t i = 0; i < std::size(categories); ++i) {
        auto cell = kit::Nib::load<CategoryCollectionViewCell>(CategoryCollectionViewCell::nibName);
        // i % 2 is the column and i / 2, an integer division, the row: tile 3 lands in column 1,
        // row 1. The height is 9/16 of the width.
        cell->setFrame({ 16 + (i % 2) * (tileWidth + 8), y + (i / 2) * (tileWidth * 9 / 16 + 8), tileWidth, tileWidth * 9 / 16 });
        cell->configure(categories[i]);
        root->addSubview(cell);
    }
    // Moves below the two tile rows with 8 extra. The 2 is the row count for four categories, so a
    // fifth category would need it raised.
    y += 2 * (tileWidth * 9 / 16 + 8) + 8;
    auto deepLink = kit::Nib::load<DeepLinkCollectionViewCell>(DeepLinkCollectionViewCell::nibName);
    deepLink->setFrame({ 16, y, width - 32, 140 });
    deepLink->configure(item("Rate the app", "Tell us what you think of the new match centre.", "Rate now"));
    root->addSubview(deepLink);
    // The deep link cell's height of 140 plus a gap of 8.
    y += 148;
    // Three cells of 90 with gaps of 8 end at 16 + 2 * 98 + 90 = 302; the pad has room for wider
    // ones.
    const double roundWidth = kit::Screen::main().isPad() ? 130 : 90;
    for (int i = 0; i < 3; ++i) {
        auto round = kit::Nib::load<RoundCollectionViewCell>(RoundCollectionViewCell::nibName);
        round->setFrame({ 16 + i * (roundWidth + 8), y, roundWidth, 100 });
        round->lblCategoryName.lock()->setText("League " + std::to_string(i + 1));
        root->addSubview(round);
    }
    return save(*root, path);
}

bool renderEmpty(const std::filesystem::path& path)
{
    // No frame is set, so the picture has the size the panel gives itself.
    auto panel = std::make_shared<NoDataView>();
    panel->configure("Hello", "You have not downloaded any audio files yet.", "cloud-download.png", "Import Audio");
    return save(*panel, path);
}

bool renderControls(const std::filesystem::path& path)
{
    auto root = screenRoot();
    auto guide = std::make_shared<GuideView>();
    guide->setFrame({ 0, 40, guide->bounds().width(), GuideView::height });
    guide->setGuideItems({ item("Pick a clip", {}, {}), item("Add your voice", {}, {}), item("Share it", {}, {}) });
    // The outlet is a weak pointer, so the offset is applied only while the collection exists. A
    // negative x shifts the content right, so the first page starts pageSpacing in from the edge.
    if (auto collection = guide->guideCollectionView.lock())
        collection->setContentOffset({ -GuideView::pageSpacing, 0 });
    root->addSubview(guide);

    const kit::Color highlight = CMSConfig::settings().themeStyle.highlightColor.value_or(kit::Color::white());
    auto bordered = std::make_shared<CustomBorderButton>(kit::Rect { 16, 190, 160, 44 });
    bordered->setTitle("Bordered");
    bordered->setBorderWidth(2);
    bordered->setBorderColor(highlight);
    root->addSubview(bordered);
    auto label = std::make_shared<EmptyBorderLabel>(kit::Rect { 192, 190, 120, 30 });
    label->setText("LIVE");
    label->setTextAlignment(kit::TextAlignment::Center);
    label->setTextColor(kit::Color::white());
    label->setBorderWidth(1);
    label->setBorderColor(kit::Color::white());
    root->addSubview(label);
    auto gradient = std::make_shared<GradientButton>(kit::Rect { 16, 250, 200, 44 });
    gradient->setTitle("Gradient");
    gradient->layer().cornerRadius = 8;
    gradient->setTopGradientColor(highlight);
    gradient->setBottomGradientColor(kit::Color::rgba(0, 0.2, 0.1));
    root->addSubview(gradient);
    // Has no background of its own, so the picture shows just the two borders, which differ in
    // side, colour and width.
    auto boxed = std::make_shared<kit::View>(kit::Rect { 16, 310, 200, 60 });
    addBorder(*boxed, UIButtonBorderSide::bottom, highlight, 2);
    addBorder(*boxed, UIButtonBorderSide::left, kit::Color::white(), 1);
    root->addSubview(boxed);
    return save(*root, path);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    kit::FontLibrary::setUp();
    kit::installDrawing();
    CMSConfig::applyManifest([] { });
    registerSharedViewNibs();
    // Must be registered before renderControls creates a GuideView. The factory returns a new cell
    // on each call and ignores the owner it is given.
    kit::Nib::registerView(GuideView::pageNibName, [](kit::Responder*) { return std::make_shared<StandInPage>(); });

    bool ok = true;
    // Runs parallel to `names`: the same index must mean the same device, or the files would be
    // labelled wrongly. The loop's bound of 3 has to match both arrays.
    const kit::DeviceProfile profiles[] = { kit::DeviceProfile::phone(), kit::DeviceProfile::notchPhone(), kit::DeviceProfile::pad() };
    const char* names[] = { "phone", "notch", "pad" };
    for (size_t i = 0; i < 3; ++i) {
        kit::Screen::setProfile(profiles[i]);
        resetScreenConstants();
        const std::string suffix = std::string("-") + names[i] + ".png";
        // &= does not short-circuit, so all four pictures are attempted even after one has failed.
        ok &= renderMenu(out / ("menu" + suffix));
        ok &= renderTiles(out / ("tiles" + suffix));
        ok &= renderEmpty(out / ("empty" + suffix));
        ok &= renderControls(out / ("controls" + suffix));
    }
    return ok ? 0 : 1;
}
