// DPArrowMenu: the one shared pop-over menu that points at the control that
// opened it. showArrowMenu puts a transparent full-screen background on the
// key window with the panel (DPArrowMenuView) on it, placed below the
// sender when the sender's centre is in the upper half of the screen and
// above it otherwise, kept 4 points inside the screen's edges.
//
// A chosen row calls `done` with its index, a tap anywhere else on the
// background calls `cancel`; either runs only after the 0.2 s dismiss
// animation has finished and the background has left the window. Each
// ending clears the open state first, so the next opening animates in.
// An orientation change while open lays the menu out again 0.2 s later.
// Main thread only.
#pragma once

#include "Views/DPArrowMenuLayout.h"
#include "Views/DPArrowMenuView.h"
#include "Views/DPArrowMenuViewModel.h"
#include "Views/DPConfiguration.h"
#include "kit/base/NotificationCenter.h"
#include "kit/base/OnceCallback.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/TapGestureRecognizer.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>

class DPArrowMenu : public kit::GestureRecognizerDelegate, public std::enable_shared_from_this<DPArrowMenu> {
public:
    using Done = kit::OnceCallback<void(int index)>;
    using Cancel = kit::OnceCallback<void()>;

    DPArrowMenu();

    static std::shared_ptr<DPArrowMenu> shared();
    // Drops the shared menu so the next use makes a fresh one (tests).
    static void resetShared();

    void showArrowMenu(std::shared_ptr<kit::View> sender, std::optional<kit::Rect> senderFrame,
        DPArrowMenuViewModels viewModels, Done done, Cancel cancel);

    void prepareAndShow();
    void setupPopOverMenu();
    void configurePopMenuFrame();
    void configureSenderRect();
    void configurePopMenuOriginX();
    void configureMenuArrowPoint();
    void showIfNeeded();
    // Ends without a choice (a background tap).
    void dismiss();
    // The dismiss animation, then `cancel` for an index below 0, else `done`.
    void finishWithSelectedIndex(int index);

    // The background recogniser lets touches on rows through to the table.
    bool gestureRecognizerShouldReceiveTouch(kit::GestureRecognizer&, const kit::Touch&) override;

    DPConfiguration configuration;
    std::shared_ptr<kit::View> sender;
    std::optional<kit::Rect> senderFrame;
    std::optional<DPArrowMenuViewModels> viewModels;
    Done done;
    Cancel cancel;

    const std::shared_ptr<kit::View>& backgroundView();
    const std::shared_ptr<DPArrowMenuView>& popOverMenu();
    const std::shared_ptr<kit::TapGestureRecognizer>& tapGesture();
    bool isOnScreen() const { return m_isOnScreen; }
    kit::Rect senderRect() const { return m_senderRect; }
    double popMenuOriginX() const { return m_popMenuOriginX; }
    kit::Rect popMenuFrame() const { return m_popMenuFrame; }
    kit::Point menuArrowPoint() const { return m_menuArrowPoint; }
    DPArrowMenuDirection arrowDirection() const { return m_arrowDirection; }

private:
    int rowCount() const { return viewModels ? static_cast<int>(viewModels->size()) : 0; }
    // Clears the open state and the orientation observer, then finishes.
    void endWithIndex(int index);
    void onBackgroundViewTapped();
    void onChangeStatusBarOrientation();

    std::shared_ptr<kit::View> m_backgroundView;
    std::shared_ptr<DPArrowMenuView> m_popOverMenu;
    std::shared_ptr<kit::TapGestureRecognizer> m_tapGesture;
    kit::ObserverToken m_orientationObserver;
    bool m_isOnScreen = false;
    kit::Rect m_senderRect;
    double m_popMenuOriginX = 0;
    kit::Rect m_popMenuFrame;
    kit::Point m_menuArrowPoint;
    DPArrowMenuDirection m_arrowDirection = DPArrowMenuDirection::up;
};
