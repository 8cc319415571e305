// ReusePool: registered makers and recycled views by reuse identifier, as
// tables and collections use them.
//
// dequeue() hands out a recycled view (after prepareForReuse) or, when the
// identifier is registered (a class maker or a nib name), a new one; for an
// identifier never registered it returns nullptr, so screens that register
// on a failed dequeue work as on the platform.
#pragma once

#include "kit/ui/ReusableView.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kit {

class ReusePool {
public:
    using Maker = std::function<std::shared_ptr<ReusableView>()>;

    void registerClass(const std::string& identifier, Maker maker);
    // A nib registered under `nibName` (see Nib) makes the view.
    void registerNib(const std::string& nibName, const std::string& identifier);
    void unregister(const std::string& identifier) { m_makers.erase(identifier); }
    bool isRegistered(const std::string& identifier) const { return m_makers.count(identifier) > 0; }

    std::shared_ptr<ReusableView> dequeue(const std::string& identifier);
    void enqueue(std::shared_ptr<ReusableView>);
    size_t recycledCount(const std::string& identifier) const;
    // How many views were made new (not recycled) so far.
    size_t madeCount() const { return m_made; }

private:
    std::map<std::string, Maker> m_makers;
    std::map<std::string, std::vector<std::shared_ptr<ReusableView>>> m_recycled;
    size_t m_made = 0;
};

} // namespace kit
