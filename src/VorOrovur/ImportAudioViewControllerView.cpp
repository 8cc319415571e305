// The importer's scene: the header bar, the waveform holder and the action
// menu under it (hidden until the file is saved). Frames are set in
// viewDidLayoutSubviews.
#include "VorOrovur/ImportAudioViewController.h"

#include "kit/ui/Screen.h"

namespace {

constexpr double margin = 16;
constexpr double waveHeight = 90;

} // namespace

void ImportAudioViewController::loadView()
{
    auto screen = kit::Screen::main().bounds();
    auto root = std::make_shared<kit::View>(kit::Rect(0, 0, screen.width(), screen.height()));
    setView(root);
    auto header = std::make_shared<NavigationBackView>();
    auto wave = std::make_shared<kit::View>();
    auto menu = std::make_shared<SoundMenuEditorView>(kit::Rect(0, 0, screen.width(), SoundMenuEditorView::height));
    menu->setHidden(true);
    root->addSubview(header);
    root->addSubview(wave);
    root->addSubview(menu);
    m_headerView = header;
    m_recordWaveForm = wave;
    m_menuView = menu;
}

void ImportAudioViewController::viewDidLayoutSubviews()
{
    kit::ViewController::viewDidLayoutSubviews();
    const double width = view()->bounds().width();
    auto header = headerView();
    double y = (header ? header->frame().maxY() : 64) + margin;
    if (auto wave = recordWaveForm())
        wave->setFrame({ 5, y, width - 10, waveHeight });
    y += waveHeight + 2 * margin;
    if (auto menu = voiceRecordMenuEditorView())
        menu->setFrame({ 0, y, width, SoundMenuEditorView::height });
}
