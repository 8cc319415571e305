/*
 * Keeps titles, colours and images in maps keyed by control state and shows the entries for the
 * current state in one label and one image view. Setters change a map or a state flag and then
 * call refresh(), which resolves the entries, updates both subviews and asks for layout.
 * layoutSubviews() then centres image and title side by side.
 */
#include "kit/ui/Button.h"

namespace kit {

Button::Button()
    : Button(Rect {})
{
}

Button::Button(const Rect& frame)
    : Control(frame)
    , m_titleLabel(std::make_shared<Label>())
    , m_imageView(std::make_shared<ImageView>())
{
    m_titleLabel->setFont(Font::system(15, FontWeight::Semibold));
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    // Both subviews start hidden; refresh() shows each once it has something to display.
    m_titleLabel->setHidden(true);
    m_imageView->setHidden(true);
    m_imageView->setContentMode(ContentMode::Center);
    setOpaque(false);
    addSubview(m_imageView);
    addSubview(m_titleLabel);
}

std::shared_ptr<Button> Button::make(Type type)
{
    auto button = std::make_shared<Button>();
    button->m_type = type;
    if (type == Type::System)
        button->setTitleColor(button->tintColor());
    // Needed for types other than System too, which have not been refreshed by a colour change
    // above.
    button->refresh();
    return button;
}

std::shared_ptr<Button> Button::withTitle(std::string title, Type type)
{
    auto button = make(type);
    button->setTitle(std::move(title));
    // Must follow setTitle(), because the size is measured from the label's current text.
    button->sizeToFit();
    return button;
}

// Finds the value for a state, or the nearest fallback. With only a normal entry, every state gets
// it; with normal and selected entries, highlighted plus selected gets the selected one. Empty
// when no fallback exists either.
template <typename T>
std::optional<T> Button::lookup(const std::map<unsigned, T>& values, unsigned state)
{
    if (auto it = values.find(state); it != values.end())
        return it->second;
    // Highlighted+selected falls back to selected, then normal.
    if (state & ControlState::Selected)
        if (auto it = values.find(ControlState::Selected); it != values.end())
            return it->second;
    if (auto it = values.find(ControlState::Normal); it != values.end())
        return it->second;
    return std::nullopt;
}

void Button::setTitle(std::optional<std::string> title, unsigned state)
{
    // An empty string is stored and hides the title in that state, while no value removes the
    // entry so that the fallback applies again.
    if (title)
        m_titles[state] = *title;
    else
        m_titles.erase(state);
    refresh();
}

std::optional<std::string> Button::title(unsigned state) const
{
    // Attributed titles win as a group, fallbacks included: an attributed title for the normal
    // state hides a plain one set for the selected state.
    if (auto a = lookup(m_attributedTitles, state))
        return a->string();
    return lookup(m_titles, state);
}

void Button::setAttributedTitle(std::optional<AttributedString> title, unsigned state)
{
    if (title)
        m_attributedTitles[state] = *title;
    else
        m_attributedTitles.erase(state);
    refresh();
}

void Button::setTitleColor(std::optional<Color> color, unsigned state)
{
    if (color)
        m_titleColors[state] = *color;
    else
        m_titleColors.erase(state);
    refresh();
}

std::optional<Color> Button::titleColor(unsigned state) const { return lookup(m_titleColors, state); }

// White is used when neither the state nor its fallbacks have a colour.
Color Button::currentTitleColor() const { return titleColor(state()).value_or(Color::white()); }

void Button::setImage(ImagePtr image, unsigned state)
{
    // A null image is never stored, so a state cannot be made blank while a fallback image exists;
    // it shows that image instead.
    if (image)
        m_images[state] = std::move(image);
    else
        m_images.erase(state);
    refresh();
}

ImagePtr Button::image(unsigned state) const { return lookup(m_images, state).value_or(nullptr); }

void Button::setBackgroundImage(ImagePtr image, unsigned state)
{
    if (image)
        m_backgroundImages[state] = std::move(image);
    else
        m_backgroundImages.erase(state);
    refresh();
}

ImagePtr Button::backgroundImage(unsigned state) const { return lookup(m_backgroundImages, state).value_or(nullptr); }

void Button::setEnabled(bool enabled)
{
    // The base class goes first because refresh() reads state(), which must already include the
    // change. The same order matters in the two setters below.
    Control::setEnabled(enabled);
    refresh();
}

void Button::setSelected(bool selected)
{
    Control::setSelected(selected);
    refresh();
}

void Button::setHighlighted(bool highlighted)
{
    Control::setHighlighted(highlighted);
    refresh();
}

void Button::refresh()
{
    unsigned s = state();
    if (auto attributed = lookup(m_attributedTitles, s))
        m_titleLabel->setAttributedText(*attributed);
    else
        m_titleLabel->setText(title(s).value_or(""));
    m_titleLabel->setTextColor(currentTitleColor());
    // Decided from the label after its text is set, so this must stay below the assignments above.
    m_titleLabel->setHidden(m_titleLabel->text().empty());
    m_imageView->setImage(image(s));
    m_imageView->setHidden(!m_imageView->image());
    setNeedsLayout();
}

void Button::layoutSubviews()
{
    Rect content = bounds().inset(contentEdgeInsets);
    Size imageSize = m_imageView->image() ? m_imageView->intrinsicContentSize() : Size {};
    // The title's insets narrow the room it has and move it by half their
    // difference; they never squeeze a title that fits that room.
    double titleRoom = content.width() - imageSize.width - titleEdgeInsets.left - titleEdgeInsets.right;
    Size titleSize = m_titleLabel->text().empty() ? Size {} : m_titleLabel->sizeThatFits({ titleRoom, 0 });
    // Caps the title at its room, and at zero when image and insets leave none.
    titleSize.width = std::min(titleSize.width, std::max(0.0, titleRoom));
    double total = imageSize.width + titleSize.width;
    // Centres the pair as a block: in a content area 100 wide starting at 0, a 20 wide image and a
    // 40 wide title give x = 50 - 30 = 20, so the title starts at 40.
    double x = content.midX() - total / 2;
    // The image's insets are applied to its own frame only, so they do not move the title.
    m_imageView->setFrame(Rect { x, content.midY() - imageSize.height / 2, imageSize.width, imageSize.height }.inset(imageEdgeInsets));
    // With left 10 and right 0 the title moves 5 to the right.
    double shiftX = (titleEdgeInsets.left - titleEdgeInsets.right) / 2;
    double shiftY = (titleEdgeInsets.top - titleEdgeInsets.bottom) / 2;
    m_titleLabel->setFrame({ x + imageSize.width + shiftX, content.midY() - titleSize.height / 2 + shiftY, titleSize.width, titleSize.height });
}

// Ignores the offered size and measures the content on one row: widths add up and the taller part
// sets the height. A 20 by 20 image, a 40 by 18 title and content insets of 5 give 70 by 30.
Size Button::sizeThatFits(Size) const
{
    Size imageSize = m_imageView->image() ? m_imageView->intrinsicContentSize() : Size {};
    Size titleSize = m_titleLabel->text().empty() ? Size {} : m_titleLabel->sizeThatFits({});
    return { imageSize.width + titleSize.width + contentEdgeInsets.left + contentEdgeInsets.right,
        std::max(imageSize.height, titleSize.height) + contentEdgeInsets.top + contentEdgeInsets.bottom };
}

} // namespace kit
