// StackView: lays out its arranged subviews in a row or a column with
// spacing. Hidden arranged views take no space. Sizes along the axis come
// from each view's sizeThatFits (fill distribution shares what is left
// equally among views without a fixed size); across the axis views fill
// or are centred.
#pragma once

#include "kit/ui/View.h"

#include <vector>

namespace kit {

class StackView : public View {
public:
    enum class Axis { Horizontal, Vertical };
    enum class Distribution { Fill, FillEqually, EqualSpacing };
    enum class Alignment { Fill, Leading, Center, Trailing };

    using View::View;
    Axis axis = Axis::Horizontal;
    Distribution distribution = Distribution::Fill;
    Alignment alignment = Alignment::Fill;
    double spacing = 0;

    const std::vector<std::shared_ptr<View>>& arrangedSubviews() const { return m_arranged; }
    void addArrangedSubview(std::shared_ptr<View>);
    void insertArrangedSubview(std::shared_ptr<View>, size_t index);
    void removeArrangedSubview(const View*);

    void layoutSubviews() override;
    void willRemoveSubview(View*) override;

private:
    std::vector<std::shared_ptr<View>> m_arranged;
};

} // namespace kit
