// ReusableView: a view that tables and collections recycle (cells, headers,
// footers). prepareForReuse runs when a recycled view is handed out again.
#pragma once

#include "kit/ui/View.h"

#include <string>

namespace kit {

class ReusableView : public View {
public:
    using View::View;
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(std::string id) { m_reuseIdentifier = std::move(id); }
    virtual void prepareForReuse() { }

private:
    std::string m_reuseIdentifier;
};

} // namespace kit
