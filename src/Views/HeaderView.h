// HeaderView: the title bar of the top-level list screens, with a search
// button and a favourites button.
//
// Made from code, it places itself at the top of the screen (screen width,
// the status strip plus 44 high, so its bar clears a notch) and fills itself
// from the nib "HeaderView". The title shows the
// localized home title; the search button shows only while the settings
// enable search. Taps go to the delegate, which the header owns; without
// one they do nothing. Main thread only.
#pragma once

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>

class headerViewDelegate {
public:
    virtual ~headerViewDelegate() = default;
    virtual void didSelectedOnSearch() = 0;
    virtual void didSelectedOnFavorite() = 0;
};

class HeaderView : public kit::View {
public:
    // The phone height; made from code it takes topBarHeight().
    static constexpr double height = 64;

    HeaderView();

    std::shared_ptr<kit::Label> lblTopTitle() const { return m_lblTopTitle.lock(); }
    std::shared_ptr<kit::Button> btnSearch() const { return m_btnSearch.lock(); }
    std::shared_ptr<kit::View> contentView() const { return m_contentView.lock(); }

    // Held weakly: the delegate usually owns this view.
    std::shared_ptr<headerViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<headerViewDelegate> delegate) { m_delegate = std::move(delegate); }

    void btnSearch_Clicked();
    void btnFav_Clicked();

    // The nib: content with the title, the search and the favourites button.
    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

private:
    std::weak_ptr<headerViewDelegate> m_delegate;
    void setupView();

    std::weak_ptr<kit::View> m_contentView;
    std::weak_ptr<kit::Label> m_lblTopTitle;
    std::weak_ptr<kit::Button> m_btnSearch;
};
