/*
 * Builds the up-next panel in code and loads it through the nib registry. The constructor
 * registers loadNib if the name is still free, then loads the content with itself as owner, which
 * fills its pointers to the label and buttons.
 */
#include "Video/NextVideoView.h"

#include "Views/AppFont.h"
#include "Views/NibParts.h"
#include "kit/ui/Nib.h"

NextVideoView::NextVideoView()
    : NextVideoView(kit::Rect { 0, 0, 160, 90 })
{
}

NextVideoView::NextVideoView(const kit::Rect& frame)
    : kit::View(frame)
{
    if (!kit::Nib::has(nibName))
        kit::Nib::registerView(nibName, &NextVideoView::loadNib);
    kit::Nib::loadInto(nibName, *this);
}

std::shared_ptr<kit::View> NextVideoView::loadNib(kit::Responder* owner)
{
    auto content = std::make_shared<kit::View>(kit::Rect { 0, 0, 160, 90 });
    content->setBackgroundColor(kit::Color::black().withAlpha(0.7));
    auto title = makeLabel(appFont("-Regular", 12), kit::TextAlignment::Center);
    title->setText("Up next");
    title->setTextColor(kit::Color::white());
    title->setFrame({ 0, 6, 160, 16 });
    content->addSubview(title);
    auto count = makeLabel(appFont("-Semibold", 22), kit::TextAlignment::Center);
    count->setText("5");
    count->setTextColor(kit::Color::white());
    count->setFrame({ 0, 24, 160, 28 });
    content->addSubview(count);
    auto play = kit::Button::withTitle("Play");
    // The two buttons split the 160 points evenly: 10 + 65 + 10 + 65 + 10.
    play->setFrame({ 10, 56, 65, 28 });
    content->addSubview(play);
    auto cancel = kit::Button::withTitle("Cancel");
    cancel->setFrame({ 85, 56, 65, 28 });
    content->addSubview(cancel);
    // With a null owner or one of another type the content is still returned, but no panel learns
    // of its parts.
    if (auto panel = dynamic_cast<NextVideoView*>(owner)) {
        panel->m_lblDowncount = count;
        panel->m_btnPlayNext = play;
        panel->m_btnCancel = cancel;
    }
    return content;
}
