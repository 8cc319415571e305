/*
 * Stacks a cell's background, selected background and content view, and passes touches on to the
 * collection view. The cell finds its collection by walking up the superviews and asks it for its
 * own index path; the collection then decides on highlight and selection and calls the cell's
 * setters back. Both flags feed updateBackgrounds, which shows or hides the selected background.
 */
#include "kit/ui/CollectionViewCell.h"

#include "kit/ui/CollectionView.h"

namespace kit {

CollectionViewCell::CollectionViewCell(const Rect& frame)
    : ReusableView(frame)
    , m_contentView(std::make_shared<View>(Rect { 0, 0, frame.width(), frame.height() }))
{
    setOpaque(false);
    m_contentView->setOpaque(false);
    m_contentView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(m_contentView);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view)
{
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(view);
    if (m_backgroundView)
        insertSubview(m_backgroundView, 0);
    setNeedsLayout();
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> view)
{
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = std::move(view);
    // Directly under the content, and so above the plain background, which sits at index 0.
    if (m_selectedBackgroundView)
        insertSubviewBelow(m_selectedBackgroundView, m_contentView.get());
    // Gives a newly set view the right visibility at once; on a plain cell it starts hidden.
    updateBackgrounds();
}

void CollectionViewCell::updateBackgrounds()
{
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setHidden(!(m_selected || m_highlighted));
    setNeedsLayout();
}

void CollectionViewCell::setSelected(bool selected)
{
    m_selected = selected;
    updateBackgrounds();
}

void CollectionViewCell::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    updateBackgrounds();
}

// Null while the cell is in no collection, in which case touches are ignored. The pointer is
// borrowed.
CollectionView* CollectionViewCell::collectionView() const
{
    for (auto v = superview(); v; v = v->superview())
        if (auto collection = dynamic_cast<CollectionView*>(v.get()))
            return collection;
    return nullptr;
}

// Writes the flags directly, so setters overridden by a subclass do not run; a subclass that draws
// its own state must reset it here as well.
void CollectionViewCell::prepareForReuse()
{
    m_selected = false;
    m_highlighted = false;
    updateBackgrounds();
}

void CollectionViewCell::layoutSubviews()
{
    m_contentView->setFrame(bounds());
    for (auto& v : { m_backgroundView, m_selectedBackgroundView })
        if (v)
            v->setFrame(bounds());
}

void CollectionViewCell::touchesBegan(const std::vector<Touch*>&)
{
    if (auto collection = collectionView())
        if (auto path = collection->indexPathForCell(this))
            collection->userHighlightItem(*path, true);
}

void CollectionViewCell::touchesEnded(const std::vector<Touch*>&)
{
    if (auto collection = collectionView())
        if (auto path = collection->indexPathForCell(this)) {
            // The highlight ends before the selection starts, so the delegate hears didUnhighlight
            // before didSelect. The path is a copy, still usable if a callback reloads the
            // collection.
            collection->userHighlightItem(*path, false);
            collection->userSelectItem(*path);
        }
}

void CollectionViewCell::touchesCancelled(const std::vector<Touch*>&)
{
    if (auto collection = collectionView())
        if (auto path = collection->indexPathForCell(this))
            collection->userHighlightItem(*path, false);
}

} // namespace kit
