// NoDataView: the empty-state panel that list screens show in place of an
// empty list: a picture, a title, a message and a button that is hidden
// until configure gives it a title.
//
// Nib-backed: made from code or a nib, it takes the screen's size, loads
// the nib "NoDataView" with itself as owner and adds its content. configure
// changes only the elements it is given; a picture name the bundle lacks
// clears the picture. Its column is centred in the part of the panel that
// the window's bottom overlays (banner, mini player, corner video) leave
// clear, so its button is never under them; the shell lays the panels out
// again when an overlay changes. The delegate is held weakly.
#pragma once

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>
#include <string>

class NoDataViewDelegate {
public:
    virtual ~NoDataViewDelegate() = default;
    virtual void didClickedOKButton() = 0;
};

class NoDataView : public kit::View {
public:
    static constexpr const char* nibName = "NoDataView";

    NoDataView();

    // The builder of the nib (registered by registerSharedViewNibs).
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

    void configure(std::optional<std::string> title, std::optional<std::string> message,
        std::optional<std::string> icon, std::optional<std::string> buttonTitle);
    // The button's action.
    void btnOKClicked();
    // Lays every panel under root out again (the overlays over it changed).
    static void overlaysChanged(kit::View& root);

    // Held weakly: the delegate usually owns this view.
    std::shared_ptr<NoDataViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<NoDataViewDelegate> delegate) { m_delegate = std::move(delegate); }

    std::weak_ptr<kit::ImageView> imgIcon;
    std::weak_ptr<kit::Label> lblTitle;
    std::weak_ptr<kit::Label> lblMessage;
    std::weak_ptr<kit::Button> btnOK;

private:
    std::weak_ptr<NoDataViewDelegate> m_delegate;
};
