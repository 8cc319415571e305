// CollectionViewCell: an item of a collection view, with a content view,
// optional background views and selection/highlight state that subclasses
// may react to by overriding the setters.
#pragma once

#include "kit/ui/ReusableView.h"

namespace kit {

class CollectionView;

class CollectionViewCell : public ReusableView {
public:
    explicit CollectionViewCell(const Rect& frame = {});
    const std::shared_ptr<View>& contentView() const { return m_contentView; }
    void setBackgroundView(std::shared_ptr<View>);
    const std::shared_ptr<View>& backgroundView() const { return m_backgroundView; }
    void setSelectedBackgroundView(std::shared_ptr<View>);
    const std::shared_ptr<View>& selectedBackgroundView() const { return m_selectedBackgroundView; }

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);

    CollectionView* collectionView() const;
    void prepareForReuse() override;
    void layoutSubviews() override;
    void touchesBegan(const std::vector<Touch*>&) override;
    void touchesEnded(const std::vector<Touch*>&) override;
    void touchesCancelled(const std::vector<Touch*>&) override;

private:
    void updateBackgrounds();
    std::shared_ptr<View> m_contentView;
    std::shared_ptr<View> m_backgroundView;
    std::shared_ptr<View> m_selectedBackgroundView;
    bool m_selected = false;
    bool m_highlighted = false;
};

} // namespace kit
