// DrawnRecord: what each view of a window looked like when a frame was drawn,
// so that after ordinary work the next frame draws only where the drawing
// changed.
//
// of() walks the window's tree once, as the renderer would draw it now
// (running animations included), and writes per view the values its drawing
// reads: its placement and its place among its siblings, its background,
// layer and sublayers, what its ancestors fade or clip it with, and its look
// (a label's text and style, an image view's picture, a control's state; see
// appendControlLook). It notes where
// the view's own drawing lands on the window. changesTo() compares two
// records value by value: a view whose values differ, that came or that went
// gives where it was drawn and where it draws now.
//
// Some drawing is not told by values: custom drawing (a view's draw() or a
// layer's drawer or its own class), a transition (it cross-fades a picture),
// a spinning activity indicator. Such a view counts as changed in every
// record, unless it names every change of its drawing itself
// (View::namesItsDrawingChanges: the host draws it when named). A change
// whose reach has no limit (a shape layer's path) cannot be placed:
// changesTo() then answers nullopt and the caller draws the whole window.
// A blur view reads what lies beneath it, which this record does not
// follow: the caller grows an area that reaches under a blur by all the
// blur reads. Main thread only.
#pragma once

#include "kit/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace kit {

struct Color;
class Responder;
class View;
struct FontSpec;
struct TextStyle;

// The values a view's drawing reads, one after another, so two can be
// compared byte for byte.
class LookBytes {
public:
    explicit LookBytes(std::string& out) : m_out(out) { }
    template <typename T>
        requires(std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T>)
    void add(T value)
    {
        m_out.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void add(const std::string& text)
    {
        add(text.size());
        m_out.append(text);
    }
    void add(const char* text) { add(std::string(text)); }
    void add(const Point& point) { add(point.x), add(point.y); }
    void add(const Size& size) { add(size.width), add(size.height); }
    void add(const Rect& rect) { add(rect.origin), add(rect.size); }
    void add(const EdgeInsets& insets) { add(insets.top), add(insets.left), add(insets.bottom), add(insets.right); }
    void add(const AffineTransform& t) { add(t.a), add(t.b), add(t.c), add(t.d), add(t.tx), add(t.ty); }
    void add(const Color&);
    void add(const FontSpec&);
    void add(const TextStyle&);
    template <typename T>
    void add(const std::optional<T>& value)
    {
        add(value.has_value());
        if (value)
            add(*value);
    }
    template <typename T>
    void add(const std::shared_ptr<T>& pointer)
    {
        add(static_cast<const void*>(pointer.get()));
    }

private:
    std::string& m_out;
};

class DrawnRecord {
public:
    // Every view of the window's tree that draws, as drawn now.
    static DrawnRecord of(const View& window);
    // Where (window points) `now` draws otherwise than this record, each
    // area the part of one view; nullopt when a change has no limit. With
    // `tops`, each area's view's branch: the subview of the window it lies
    // in (null for the window itself), as that view was recorded.
    std::optional<std::vector<Rect>> changesTo(const DrawnRecord& now, std::vector<const View*>* tops = nullptr) const;
    // Where (window points) this record's views drew that `now` does not
    // place in the same one of `beneath` (subviews of the window; the
    // window's own drawing counts as beneath them): a picture of this
    // record, drawn again there and where changesTo() says, shows only
    // what lies in those branches now. nullopt when one has no limit.
    std::optional<std::vector<Rect>> drawnOutside(const DrawnRecord& now, const std::vector<const View*>& beneath) const;
    size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        std::weak_ptr<const Responder> owner; // a view made later at the same address is another
        size_t from = 0;                      // its values in m_values
        size_t length = 0;
        std::optional<Rect> area;             // window points; none: no limit
        bool always = false;                  // drawing no value tells
        const View* top = nullptr;            // the window's subview it lies in
    };
    void visit(const View&, uint64_t inherited);

    std::unordered_map<const View*, Entry> m_entries;
    std::string m_values;
};

} // namespace kit
