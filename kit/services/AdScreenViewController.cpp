#include "kit/services/AdScreenViewController.h"

#include "kit/base/Queue.h"
#include "kit/base/WeakBind.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

#include <cmath>

namespace kit {

AdScreenViewController::AdScreenViewController(std::string caption) : m_caption(std::move(caption))
{
    modalPresentationStyle = ModalPresentationStyle::FullScreen;
}

void AdScreenViewController::loadView()
{
    auto bounds = Screen::main().bounds();
    auto root = std::make_shared<View>(bounds);
    root->setBackgroundColor(Color::white());
    root->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    root->setUserInteractionEnabled(false); // until it is shown whole
    // Over the whole window: what the app raises later (a banner, a player) stays beneath.
    root->setStaysInFront(true);

    auto body = std::make_shared<Control>(bounds);
    body->setIdentifier("adBody");
    body->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    body->addAction(ControlEvent::TouchUpInside, [this](Control&) {
        if (onTapAd)
            onTapAd();
    });
    root->addSubview(body);
    m_body = body;

    // A unit id wraps on a narrow screen: the caption is as tall as its lines, centred.
    double width = bounds.size.width - 40;
    auto caption = std::make_shared<Label>(Rect { 20, 0, width, 0 });
    caption->setIdentifier("adCaption");
    caption->setText(m_caption);
    caption->setTextAlignment(TextAlignment::Center);
    caption->setNumberOfLines(0);
    caption->setUserInteractionEnabled(false);
    double height = std::ceil(caption->sizeThatFits({ width, 0 }).height);
    caption->setFrame({ 20, std::round((bounds.size.height - height) / 2), width, height });
    caption->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin | Autoresizing::FlexibleBottomMargin);
    root->addSubview(caption);

    double top = Screen::main().profile().statusBarHeight();
    auto close = Button::make();
    close->setFrame({ bounds.size.width - 52, top + 8, 44, 44 });
    close->setIdentifier("adCloseButton");
    close->setTitle("✕");
    close->setTitleColor(Color::black());
    close->setAutoresizingMask(Autoresizing::FlexibleLeftMargin);
    close->addAction(ControlEvent::TouchUpInside, [this](Control&) {
        if (onClose)
            onClose();
    });
    root->addSubview(close);
    m_close = close;
    takeInput(false);
    setView(root);
}

bool AdScreenViewController::pressKey(const KeyPress& press)
{
    if (press.key != KeyPress::Key::Escape)
        return false;
    if (onClose && m_takesInput)
        onClose();
    return true;
}

void AdScreenViewController::viewDidAppear(bool animated)
{
    ViewController::viewDidAppear(animated);
    // On screen whole: the ad stops taps from reaching the app beneath, but
    // its body and close button wait a moment before they take one.
    view()->setUserInteractionEnabled(true);
    mainQueue().asyncAfter(inputDelay, weakBind(*this, [](AdScreenViewController& screen) {
        screen.takeInput(true);
    }));
}

void AdScreenViewController::takeInput(bool takes)
{
    m_takesInput = takes;
    m_body->setUserInteractionEnabled(takes);
    m_close->setUserInteractionEnabled(takes);
}

} // namespace kit
