// SectionHeaderView: a 30-point section title for table views, with a
// "view all" button that screens mostly hide.
//
// Made from code, it takes the screen width and the shared section-header
// height and fills itself from the nib "SectionHeaderView". The view-all
// tap reaches the delegate (held weakly) with sectionItem, and logs
// "header-section-clicked", only when both are set. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

#include <memory>
#include <optional>

class SectionHeaderViewDelegate {
public:
    virtual ~SectionHeaderViewDelegate() = default;
    virtual void didSectionHeaderViewDelegateWithSectionItem(const PlaylistItem& sectionItem) = 0;
};

class SectionHeaderView : public kit::View {
public:
    SectionHeaderView();

    std::shared_ptr<kit::Label> lblSectionTitle() const { return m_lblSectionTitle.lock(); }
    std::shared_ptr<kit::Button> btnViewAll() const { return m_btnViewAll.lock(); }

    // Held weakly: the delegate usually owns this view.
    std::shared_ptr<SectionHeaderViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<SectionHeaderViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::optional<PlaylistItem> sectionItem;

    void btnViewAll_Clicked();

    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

private:
    std::weak_ptr<SectionHeaderViewDelegate> m_delegate;
    void setupView();

    std::weak_ptr<kit::Label> m_lblSectionTitle;
    std::weak_ptr<kit::Button> m_btnViewAll;
};
