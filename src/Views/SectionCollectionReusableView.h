// SectionCollectionReusableView: the section header of collection views: a
// title, an optional second title line and a "more" button.
//
// It is the root of its nib "SectionCollectionReusableView" and sets itself
// up when the nib wakes: theme highlight colour for the title and the more
// glyph, the system font at 20 for the title on a pad. The more tap reaches
// the delegate (held weakly) with currentSection, unless the button is hidden or
// no section is set. Reused headers keep their last currentSection until
// the screen sets the next one. Main thread only.
#pragma once

#include "Core/PlaylistItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ReusableView.h"

#include <memory>
#include <optional>

class SectionCollectionReusableViewDelegate {
public:
    virtual ~SectionCollectionReusableViewDelegate() = default;
    virtual void didSelectedMoreWithSectionItem(const PlaylistItem& sectionItem) = 0;
};

class SectionCollectionReusableView : public kit::ReusableView {
public:
    static constexpr const char* nibName = "SectionCollectionReusableView";
    static constexpr const char* reuseIdentifier = "sectionCollectionReusableView";

    SectionCollectionReusableView() = default;

    std::shared_ptr<kit::Label> lblTitle() const { return m_lblTitle.lock(); }
    std::shared_ptr<kit::Label> lblTitle2() const { return m_lblTitle2.lock(); }
    std::shared_ptr<kit::Button> btnMore() const { return m_btnMore.lock(); }

    // Weak: the delegate usually owns this view.
    std::shared_ptr<SectionCollectionReusableViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<SectionCollectionReusableViewDelegate> delegate) { m_delegate = std::move(delegate); }
    // The section the more tap reports; kept across reuse until the next one.
    const std::optional<PlaylistItem>& currentSection() const { return m_currentSection; }
    void setCurrentSection(PlaylistItem section) { m_currentSection = std::move(section); }

    void awakeFromNib();
    void btnMoreAction_Clicked();
    void layoutSubviews() override;

    static std::shared_ptr<kit::View> loadNib(kit::Responder* owner);

private:
    std::weak_ptr<kit::Label> m_lblTitle;
    std::weak_ptr<kit::Label> m_lblTitle2;
    std::weak_ptr<kit::Button> m_btnMore;
    std::weak_ptr<SectionCollectionReusableViewDelegate> m_delegate;
    std::optional<PlaylistItem> m_currentSection;
};
