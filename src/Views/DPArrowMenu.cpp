/*
 * Places, opens and closes a single pop-over menu, reusing one background, panel and tap
 * recogniser that are each made on first use. An opening stores the request, works out the
 * sender's rectangle, the arrow tip and the panel's frame, hands rows and direction to the panel,
 * and animates only if the menu was closed. A chosen row and a background tap meet in
 * endWithIndex, where -1 stands for no choice, and the stored callback runs once the closing
 * animation is over.
 */
#include "Views/DPArrowMenu.h"

#include "Views/ViewAnchorPoint.h"
#include "kit/base/Queue.h"
#include "kit/base/SingletonResets.h"
#include "kit/ui/Application.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Window.h"

#include <algorithm>

using namespace DPArrowMenuLayout;

namespace {

std::shared_ptr<DPArrowMenu>& sharedSlot()
{
    static std::shared_ptr<DPArrowMenu> menu;
    return menu;
}

double screenWidth() { return kit::Screen::main().bounds().width(); }
double screenHeight() { return kit::Screen::main().bounds().height(); }

constexpr double animationDuration = 0.2;
constexpr double shrunkScale = 0.1;

} // namespace

DPArrowMenu::DPArrowMenu() = default;

std::shared_ptr<DPArrowMenu> DPArrowMenu::shared()
{
    auto& menu = sharedSlot();
    if (!menu)
        menu = std::make_shared<DPArrowMenu>();
    return menu;
}

void DPArrowMenu::resetShared()
{
    auto& menu = sharedSlot();
    // The background is taken out first, since a window showing it would keep it on screen after
    // the menu is gone. Reading the member rather than calling backgroundView() avoids building
    // one just to remove it.
    if (menu && menu->m_backgroundView)
        menu->m_backgroundView->removeFromSuperview();
    menu.reset();
}

const std::shared_ptr<kit::View>& DPArrowMenu::backgroundView()
{
    if (!m_backgroundView) {
        m_backgroundView = std::make_shared<kit::View>(kit::Screen::main().bounds());
        m_backgroundView->setBackgroundColor(kit::Color::clear());
        m_backgroundView->setOpaque(false);
        m_backgroundView->addGestureRecognizer(tapGesture());
    }
    return m_backgroundView;
}

const std::shared_ptr<kit::TapGestureRecognizer>& DPArrowMenu::tapGesture()
{
    if (!m_tapGesture) {
        m_tapGesture = std::make_shared<kit::TapGestureRecognizer>(
            kit::weakBind(*this, [](DPArrowMenu& self, kit::GestureRecognizer&) { self.onBackgroundViewTapped(); }));
        // shared_from_this needs a shared_ptr that already owns the menu, so neither this method
        // nor backgroundView and popOverMenu, which lead here, can run in the constructor.
        m_tapGesture->setDelegate(std::weak_ptr<kit::GestureRecognizerDelegate>(shared_from_this()));
    }
    return m_tapGesture;
}

const std::shared_ptr<DPArrowMenuView>& DPArrowMenu::popOverMenu()
{
    if (!m_popOverMenu) {
        m_popOverMenu = std::make_shared<DPArrowMenuView>(kit::Rect {});
        m_popOverMenu->setupView();
        backgroundView()->addSubview(m_popOverMenu);
    }
    return m_popOverMenu;
}

void DPArrowMenu::showArrowMenu(std::shared_ptr<kit::View> newSender, std::optional<kit::Rect> newSenderFrame,
    DPArrowMenuViewModels newViewModels, Done newDone, Cancel newCancel)
{
    sender = std::move(newSender);
    senderFrame = newSenderFrame;
    viewModels = std::move(newViewModels);
    done = std::move(newDone);
    cancel = std::move(newCancel);

    if (auto window = kit::Application::shared().keyWindow())
        window->addSubview(backgroundView());
    prepareAndShow();
}

void DPArrowMenu::prepareAndShow()
{
    // The background gets its size before the panel is set up because the sender's rectangle is
    // converted into its coordinates. This also runs after an orientation change; the menu is then
    // already marked open, so showIfNeeded returns and only the layout is renewed.
    backgroundView()->setFrame(kit::Screen::main().bounds());
    setupPopOverMenu();
    showIfNeeded();
}

void DPArrowMenu::setupPopOverMenu()
{
    const auto& panel = popOverMenu();
    // A finished dismissal leaves the panel scaled to a tenth, so the scale is cleared before a
    // new frame is set.
    panel->setTransform(kit::AffineTransform::identity());
    // The frame is set about the default anchor; the anchor moves to the tip afterwards.
    panel->layer().anchorPoint = { 0.5, 0.5 };
    configurePopMenuFrame();
    panel->setFrame(m_popMenuFrame);
    // Rows and direction go in after the frame and before layoutMenuTable, which reads all three,
    // the frame through the panel's bounds.
    panel->viewModels = viewModels;
    panel->arrowDirection = m_arrowDirection;
    panel->done = kit::weakBind(*this, &DPArrowMenu::endWithIndex);
    panel->layoutMenuTable();
    panel->drawBackgroundLayer(m_menuArrowPoint);
    // The anchor is a fraction of the panel's size: a tip at 184 in a panel 200 wide gives 0.92.
    // With the anchor on the arrow's edge, the scale animations grow out of the tip and shrink
    // back into it.
    const double anchorX = m_popMenuFrame.width() > 0 ? m_menuArrowPoint.x / m_popMenuFrame.width() : 0.5;
    setAnchorPoint(*panel, { anchorX, m_arrowDirection == DPArrowMenuDirection::up ? 0.0 : 1.0 });
}

void DPArrowMenu::configureSenderRect()
{
    // A sender view takes precedence over a given frame, which is used as it stands, in background
    // coordinates. With neither, the rectangle of the last opening stays in force.
    if (sender) {
        if (auto superview = sender->superview())
            m_senderRect = superview->convert(sender->frame(), backgroundView().get());
        else
            m_senderRect = sender->frame();
    } else if (senderFrame) {
        m_senderRect = *senderFrame;
    }
    m_senderRect.origin.y = std::min(m_senderRect.y(), screenHeight());
    // On a screen 568 high the dividing line is 284: a sender at y 260 with height 44 has its
    // centre at 282 and gets the panel below it. A centre exactly on the line puts the panel
    // above.
    const double centreY = m_senderRect.y() + m_senderRect.height() / 2;
    m_arrowDirection = centreY < screenHeight() / 2 ? DPArrowMenuDirection::up : DPArrowMenuDirection::down;
}

void DPArrowMenu::configureMenuArrowPoint()
{
    const double centreX = m_senderRect.x() + m_senderRect.width() / 2;
    const double width = configuration.menuWidth;
    const double tipY = m_arrowDirection == DPArrowMenuDirection::up ? 0 : configuration.menuRowHeight * rowCount() + arrowHeight;
    double tipX = width / 2;
    // These tests must match those in configurePopMenuOriginX, or the tip no longer points at the
    // sender. With a screen 320 wide, a menu of 200 and a sender centred at 300, the panel starts
    // at 116 and the tip is at 184, which is 300 again. A centre at 314 would need 198 and is held
    // at 188. On the left, a centre at 30 gives a panel at 4 and a tip at 26.
    if (centreX + width / 2 + menuMargin > screenWidth())
        tipX = std::min(width - arrowHalfWidth - menuMargin, centreX - (screenWidth() - width - menuMargin));
    else if (centreX - (width / 2 + menuMargin) < 0)
        tipX = std::max(arrowMinInset + arrowHalfWidth, centreX - menuMargin);
    m_menuArrowPoint = { tipX, tipY };
}

void DPArrowMenu::configurePopMenuOriginX()
{
    const double centreX = m_senderRect.x() + m_senderRect.width() / 2;
    const double width = configuration.menuWidth;
    if (centreX + width / 2 + menuMargin > screenWidth())
        m_popMenuOriginX = screenWidth() - width - menuMargin;
    else if (centreX - (width / 2 + menuMargin) < 0)
        m_popMenuOriginX = menuMargin;
    else
        m_popMenuOriginX = centreX - width / 2;
}

void DPArrowMenu::configurePopMenuFrame()
{
    // The sender's rectangle comes first, because the tip, the origin and the choice of side below
    // are all derived from it.
    configureSenderRect();
    configureMenuArrowPoint();
    configurePopMenuOriginX();
    const double width = configuration.menuWidth;
    const double height = configuration.menuRowHeight * rowCount() + arrowHeight;
    if (m_arrowDirection == DPArrowMenuDirection::down) {
        // Twelve rows of 40 and the arrow make 490. Above a sender at y 450 that would start at
        // -40, so the panel starts at 4 with height 446 and still ends at 450, touching the
        // sender.
        m_popMenuFrame = { m_popMenuOriginX, m_senderRect.y() - height, width, height };
        // A sender within the margin of the top edge leaves no room: the
        // panel shrinks to nothing rather than to a negative height.
        if (m_popMenuFrame.y() < 0)
            m_popMenuFrame = { m_popMenuOriginX, menuMargin, width, std::max(0.0, m_senderRect.y() - menuMargin) };
    } else {
        const double senderBottom = m_senderRect.y() + m_senderRect.height();
        m_popMenuFrame = { m_popMenuOriginX, senderBottom, width, height };
        // Below a sender ending at 100 on a screen 568 high, the same 490 would reach 590, so the
        // height is cut to 464 and the panel ends at 564.
        if (m_popMenuFrame.maxY() > screenHeight())
            m_popMenuFrame.size.height = std::max(0.0, screenHeight() - senderBottom - menuMargin);
    }
}

void DPArrowMenu::showIfNeeded()
{
    if (m_isOnScreen)
        return;
    m_isOnScreen = true;
    m_orientationObserver = kit::NotificationCenter::defaultCenter().addObserver(
        kit::Application::didChangeStatusBarOrientationNotification,
        kit::weakBind(*this, [](DPArrowMenu& self, const kit::Notification&) { self.onChangeStatusBarOrientation(); }));
    auto panel = popOverMenu();
    // Alpha is still 1 from setupView on the first opening, so only the scale is seen to change;
    // after a dismissal it starts from 0 and the panel fades in as well.
    panel->setTransform(kit::AffineTransform::scale(shrunkScale, shrunkScale));
    kit::View::animate(animationDuration, [panel] {
        panel->setAlpha(1);
        panel->setTransform(kit::AffineTransform::identity());
    });
}

void DPArrowMenu::dismiss() { endWithIndex(-1); }

void DPArrowMenu::endWithIndex(int index)
{
    m_isOnScreen = false;
    m_orientationObserver.reset();
    finishWithSelectedIndex(index);
}

void DPArrowMenu::finishWithSelectedIndex(int index)
{
    auto panel = popOverMenu();
    kit::View::animate(
        animationDuration,
        [panel] {
            panel->setAlpha(0);
            panel->setTransform(kit::AffineTransform::scale(shrunkScale, shrunkScale));
        },
        kit::weakBind(*this, [index](DPArrowMenu& self, bool) {
            // The background leaves the window before either callback runs, so a callback can open
            // the menu again without its new background being removed here.
            self.backgroundView()->removeFromSuperview();
            if (index < 0) {
                if (self.cancel)
                    self.cancel();
            } else if (self.done) {
                self.done(index);
            }
        }));
}

bool DPArrowMenu::gestureRecognizerShouldReceiveTouch(kit::GestureRecognizer&, const kit::Touch& touch)
{
    // Rows take their own taps. Every other touch on the background, the
    // screen's top-left corner included, dismisses without a choice.
    if (auto view = touch.view.lock()) {
        if (std::dynamic_pointer_cast<kit::TableViewCell>(view->superview()))
            return false;
    }
    return true;
}

void DPArrowMenu::onBackgroundViewTapped() { dismiss(); }

void DPArrowMenu::onChangeStatusBarOrientation()
{
    kit::mainQueue().asyncAfter(animationDuration, kit::weakBind(*this, &DPArrowMenu::prepareAndShow));
}

// Tests start every case from the first state (kit/base/SingletonResets.h).
static const kit::SingletonReset singletonResetDPArrowMenu { &DPArrowMenu::resetShared };
