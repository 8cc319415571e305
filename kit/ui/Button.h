// Button: a control with a title, an image and a background image per
// state (normal, highlighted, disabled, selected), falling back to the
// normal state's value as the platform does.
//
// The title label and image view are real subviews so the renderer and
// tests can read them; layoutSubviews places image then title, centred,
// inside the content and edge insets.
#pragma once

#include "kit/image/Image.h"
#include "kit/ui/Control.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <map>
#include <optional>
#include <string>

namespace kit {

class Button : public Control {
public:
    enum class Type { Custom, System };
    Button();
    explicit Button(const Rect& frame);
    static std::shared_ptr<Button> make(Type type = Type::Custom);
    static std::shared_ptr<Button> withTitle(std::string title, Type type = Type::Custom);

    Type buttonType() const { return m_type; }

    void setTitle(std::optional<std::string> title, unsigned state = ControlState::Normal);
    std::optional<std::string> title(unsigned state) const;
    void setAttributedTitle(std::optional<AttributedString> title, unsigned state = ControlState::Normal);
    void setTitleColor(std::optional<Color> color, unsigned state = ControlState::Normal);
    std::optional<Color> titleColor(unsigned state) const;
    void setImage(ImagePtr image, unsigned state = ControlState::Normal);
    ImagePtr image(unsigned state) const;
    void setBackgroundImage(ImagePtr image, unsigned state = ControlState::Normal);
    ImagePtr backgroundImage(unsigned state) const;

    // What is shown now, for the current state.
    std::string currentTitle() const { return title(state()).value_or(""); }
    Color currentTitleColor() const;
    ImagePtr currentImage() const { return image(state()); }
    ImagePtr currentBackgroundImage() const { return backgroundImage(state()); }

    const std::shared_ptr<Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<ImageView>& imageView() const { return m_imageView; }

    EdgeInsets contentEdgeInsets;
    EdgeInsets titleEdgeInsets;
    EdgeInsets imageEdgeInsets;
    bool adjustsImageWhenHighlighted = true;
    bool showsTouchWhenHighlighted = false;

    void setEnabled(bool) override;
    void setSelected(bool) override;
    void setHighlighted(bool) override;
    void layoutSubviews() override;
    Size sizeThatFits(Size) const override;

private:
    void refresh();
    template <typename T>
    static std::optional<T> lookup(const std::map<unsigned, T>& values, unsigned state);

    Type m_type = Type::Custom;
    std::map<unsigned, std::string> m_titles;
    std::map<unsigned, AttributedString> m_attributedTitles;
    std::map<unsigned, Color> m_titleColors;
    std::map<unsigned, ImagePtr> m_images;
    std::map<unsigned, ImagePtr> m_backgroundImages;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<ImageView> m_imageView;
};

} // namespace kit
