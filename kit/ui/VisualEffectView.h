// VisualEffectView: blurs (and for the dark style darkens) what lies
// beneath it; the renderer does the blur. Content goes in contentView.
#pragma once

#include "kit/ui/View.h"

namespace kit {

class VisualEffectView : public View {
public:
    enum class BlurStyle { ExtraLight, Light, Dark, Regular, Prominent };
    explicit VisualEffectView(BlurStyle style = BlurStyle::Dark);
    BlurStyle style;
    double blurRadius() const { return 20; }
    const std::shared_ptr<View>& contentView() const { return m_contentView; }
    void layoutSubviews() override { m_contentView->setFrame(bounds()); }

private:
    std::shared_ptr<View> m_contentView;
};

} // namespace kit
