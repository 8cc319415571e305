/*
 * Shows one loading cover at a time, made of a background and a spinner, shared by the whole app.
 * Each show first removes the previous one, then takes a new number and hands it to the caller in
 * a LoadingCover. A cover acts only while its number is still the current one, so a caller that
 * finishes late cannot remove a cover shown since by someone else.
 */
#include "Views/LoadingOverlay.h"

#include "Core/CMSConfig.h"
#include "Core/ColorExtensions.h"
#include "Core/Constant.h"
#include "kit/ui/Application.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

LoadingOverlay& LoadingOverlay::shared()
{
    static LoadingOverlay overlay;
    return overlay;
}

double LoadingOverlay::indicatorSide() { return isIPad() ? 100 : 60; }

// Gives the height to leave free above the background. A top safe area of 47 gives 47 + 44 = 91; a
// top of zero falls back to 64.
double LoadingOverlay::topInset(bool fromTop)
{
    if (fromTop)
        return 0;
    if (kit::Screen::main().systemMajorVersion() < 11)
        return 64;
    const auto window = kit::Application::shared().keyWindow();
    if (!window)
        return 0;
    double top = window->windowSafeAreaInsets().top;
    return top > 0 ? top + 44 : 64;
}

// If this cover holds 7 and a newer show took 8, nothing is removed and only this cover's own
// number is cleared. Zero means no show, so a second hide does nothing.
void LoadingCover::hide()
{
    auto& overlay = LoadingOverlay::shared();
    if (m_show && overlay.m_current == m_show)
        overlay.removeCurrent();
    m_show = 0;
}

bool LoadingCover::isShowing() const { return m_show && LoadingOverlay::shared().m_current == m_show; }

LoadingCover LoadingOverlay::begin()
{
    // Must come first: it resets m_current, and it needs the old viewBg and overlayView, which the
    // show methods are about to replace.
    removeCurrent();
    m_current = ++m_shows;
    return LoadingCover(m_current);
}

void LoadingOverlay::removeCurrent()
{
    // Cleared before the early return, so outstanding covers stop reporting that they are showing
    // in either case.
    m_current = 0;
    if (!overlayView)
        return;
    overlayView->stopAnimating();
    overlayView->removeFromSuperview();
    if (viewBg)
        viewBg->removeFromSuperview();
}

void LoadingOverlay::addIndicator(kit::View& view, kit::Color color, kit::Point centre)
{
    auto indicator = std::make_shared<kit::ActivityIndicatorView>(kit::ActivityIndicatorView::Style::Large);
    indicator->color = color;
    kit::Rect frame = indicator->frame();
    // The size is set before the centre, because setFrame also sets the origin and would undo an
    // earlier centring.
    indicator->setFrame({ frame.origin.x, frame.origin.y, indicatorSide(), indicatorSide() });
    indicator->setCenter(centre);
    indicator->setBackgroundColor(kit::Color::clear());
    view.addSubview(indicator);
    indicator->startAnimating();
    overlayView = indicator;
}

LoadingCover LoadingOverlay::showOverlay(bool fromTop, kit::View& view)
{
    auto cover = begin();
    kit::Rect screen = kit::Screen::main().bounds();
    double inset = topInset(fromTop);
    viewBg = std::make_shared<kit::View>(kit::Rect { 0, inset, screen.width(), screen.height() - inset });
    viewBg->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor);
    view.addSubview(viewBg);
    // Added after the background so that the spinner is drawn above it. The centre is that of the
    // screen, not of the inset background, and is given in the view's coordinates, so it fits a
    // view that fills the screen.
    addIndicator(view, CMSConfig::settings().themeStyle.highlightColor.value_or(kit::Color::gray()),
        { screen.width() / 2, screen.height() / 2 });
    return cover;
}

// Measures the given view instead of the screen, so it suits a view that covers only part of it.
// The area is read once, at the time of the call.
LoadingCover LoadingOverlay::showOverlayInView(kit::View& view)
{
    auto cover = begin();
    kit::Rect area = view.bounds();
    viewBg = std::make_shared<kit::View>(area);
    viewBg->setBackgroundColor(CMSConfig::settings().themeStyle.bgColor);
    view.addSubview(viewBg);
    addIndicator(view, CMSConfig::settings().themeStyle.highlightColor.value_or(kit::Color::gray()),
        { area.width() / 2, area.height() / 2 });
    return cover;
}

LoadingCover LoadingOverlay::showDimOverlay(kit::View& view)
{
    auto cover = begin();
    kit::Rect screen = kit::Screen::main().bounds();
    viewBg = std::make_shared<kit::View>(kit::Rect { 0, 0, screen.width(), screen.height() });
    viewBg->setBackgroundColor(colorFromHexString("444444", 0.5));
    view.addSubview(viewBg);
    addIndicator(view, kit::Color::white(), { screen.width() / 2, screen.height() / 2 });
    return cover;
}

// Ends whichever show is current without needing its cover; covers still held then report that
// they are not showing.
void LoadingOverlay::hideOverlayView() { removeCurrent(); }
