/*
 * Turns a test's taps, typing and picks into touches and key input on the key window, and words
 * the failure when one cannot get through. The tap helpers narrow down in steps: find the view,
 * lay out the key window, work out a reachable point, hit-test it, then send the touch. Picking a
 * row or item and answering an alert end in that same path, so they share its checks. The state
 * they act on belongs to the application, and resetUI, hooked into the test environment during
 * static initialisation, puts it back.
 */
#include "kit/testing/ui/ScreenDriver.h"

#include "kit/testing/TestEnvironment.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImagePickerController.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"

#include <cxxabi.h>

#include <cstdlib>
#include <sstream>
#include <typeinfo>

namespace kit::testing {

namespace {
// Registered once with the test environment so every AppTest starts with a clean UI.
const bool registered = [] {
    addTestReset(resetUI);
    return true;
}();

// typeid looks through the reference to the object's real class, so a Button passed as a View is
// named as a Button.
template <typename T>
std::string className(const T& object)
{
    const char* mangled = typeid(object).name();
    int status = 0;
    // The returned buffer comes from malloc and has to be freed here, so the name is copied into a
    // string first. When the call fails the pointer is null: the raw name is used and free does
    // nothing.
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return name;
}

// Feeds describe. An empty text field answers with its placeholder, since that is what it shows. A
// view of another kind gives an empty string, and describe then leaves the quotes out.
std::string shownText(const View& view)
{
    if (auto label = dynamic_cast<const Label*>(&view))
        return label->text();
    if (auto button = dynamic_cast<const Button*>(&view))
        return button->currentTitle();
    if (auto field = dynamic_cast<const TextField*>(&view))
        return field->text().empty() ? field->placeholder : field->text();
    return {};
}

// The key window holding the view, or why a finger cannot reach it.
::testing::AssertionResult inKeyWindow(View& view, Window*& window)
{
    // Laid out first, as the screen a finger sees is: a layout may move the
    // view, or take it out for a new one.
    auto key = Application::shared().keyWindow();
    if (key)
        key->layoutIfNeeded();
    // Read after the layout above, which may have taken the view out of its window.
    window = view.window();
    if (!window)
        return ::testing::AssertionFailure() << describe(view) << " is in no window";
    // With no key window key.get() is null, and since window is not null by now, that case fails
    // here too.
    if (key.get() != window || !window->isVisible())
        return ::testing::AssertionFailure() << describe(view) << " is not in the visible key window, the one touches go to";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult tapAt(Window& window, View& view, Point where)
{
    // Judged at touch down, as the dispatcher hit-tests: the tap's action may
    // take the view out of the window. A missed tap still lands where it
    // fell, as a finger's would.
    auto hit = window.hitTest(window.convertFrom(where, nullptr));
    bool landed = hit && hit->isDescendant(&view);
    // Put into words before the tap, because the tap's action may move or remove the view that
    // took it and so change its description.
    auto taker = hit ? describe(*hit) : std::string();
    window.touches().tap(where);
    if (landed)
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "a tap on " << describe(view) << " at (" << where.x << ", " << where.y << ")";
    if (!hit)
        return failure << " landed on nothing that takes touches";
    return failure << " was taken by " << taker;
}
} // namespace

void resetUI()
{
    (void)registered;
    Application::reset();
    Screen::setProfile(DeviceProfile::phone());
    NavigationBarAppearance::global() = {};
    ImagePickerController::resetSourceTypes();
    // Has to follow resetSourceTypes, which clears such settings. A test that wants a camera turns
    // it on itself.
    ImagePickerController::setSourceTypeAvailable(ImagePickerController::SourceType::Camera, false);
}

std::shared_ptr<View> findByTag(View& root, int tag) { return root.viewWithTag(tag); }

// Checks the view itself before its subviews, back to front, and returns the first exact match.
// Hidden views are not skipped, so the match can be one that a tap then fails to reach.
std::shared_ptr<View> findByText(View& root, const std::string& text)
{
    auto self = root.sharedView();
    // A walk from above usually meets the button first, through the title check below. This branch
    // serves a walk that starts at the label, or a label in a button whose text is not the current
    // title.
    if (auto label = std::dynamic_pointer_cast<Label>(self); label && label->text() == text) {
        // A button's own title label stands for the button.
        if (auto button = std::dynamic_pointer_cast<Button>(label->superview()))
            return button;
        return label;
    }
    if (auto button = std::dynamic_pointer_cast<Button>(self); button && button->currentTitle() == text)
        return button;
    // The placeholder counts only while the field is empty: with placeholder "Name" and text
    // "Ann", "Ann" finds the field and "Name" does not.
    if (auto field = std::dynamic_pointer_cast<TextField>(self); field && (field->text() == text || (field->text().empty() && field->placeholder == text)))
        return field;
    if (auto textView = std::dynamic_pointer_cast<TextView>(self); textView && textView->text() == text)
        return textView;
    for (auto& child : root.subviews())
        if (auto found = findByText(*child, text))
            return found;
    return nullptr;
}

std::string describe(const View& view)
{
    std::ostringstream out;
    out << className(view);
    if (!view.identifier().empty())
        out << " \"" << view.identifier() << "\"";
    else if (auto text = shownText(view); !text.empty())
        out << " \"" << text << "\"";
    // Outside a window there are no window coordinates to convert to, so the frame is left out.
    if (view.window()) {
        Rect frame = view.convert(view.bounds(), nullptr);
        out << " at (" << frame.x() << ", " << frame.y() << ", " << frame.width() << " x " << frame.height() << ")";
    }
    // The screen it belongs to tells apart two copies of one view.
    for (const Responder* next = view.nextResponder(); next; next = next->nextResponder())
        if (auto controller = dynamic_cast<const ViewController*>(next)) {
            out << " in " << className(*controller);
            // Stops at the nearest controller, so the containers around it are not listed.
            break;
        }
    return out.str();
}

::testing::AssertionResult fingerPoint(View& view, Point& where)
{
    Window* window = nullptr;
    if (auto reachable = inKeyWindow(view, window); !reachable)
        return reachable;
    // What is on screen of the view: its box clipped by every ancestor's
    // bounds (the hit test refuses a point outside any of them) and by the screen.
    Rect visible = view.convert(view.bounds(), nullptr);
    if (visible.isEmpty())
        return ::testing::AssertionFailure() << describe(view) << " has no size";
    for (auto ancestor = view.superview(); ancestor; ancestor = ancestor->superview()) {
        // Example: a view spanning y 180 to 220 in a list that ends at y 200 keeps 180 to 200, so
        // the finger aims at y 190 and not at the view's own centre, 200. Views drawn on top are
        // not considered here; the hit test in tapAt finds those.
        visible = visible.intersection(ancestor->convert(ancestor->bounds(), nullptr));
        if (visible.isEmpty())
            return ::testing::AssertionFailure() << describe(view) << " lies outside " << describe(*ancestor);
    }
    // The screen's bounds are brought into window coordinates, as the rectangle they clip is
    // already in them.
    Rect screen = window->convertFrom(Screen::main().bounds(), nullptr);
    visible = visible.intersection(screen);
    if (visible.isEmpty())
        return ::testing::AssertionFailure() << describe(view) << " is off the screen";
    where = { visible.midX(), visible.midY() };
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult tap(View& view)
{
    Point where;
    if (auto reachable = fingerPoint(view, where); !reachable)
        return reachable;
    // The window cannot be null here: fingerPoint succeeds only for a view in the key window.
    return tapAt(*view.window(), view, where);
}

::testing::AssertionResult tapAt(View& view, Point point)
{
    Window* window = nullptr;
    if (auto reachable = inKeyWindow(view, window); !reachable)
        return reachable;
    const Point where = view.convert(point, nullptr);
    Rect screen = window->convertFrom(Screen::main().bounds(), nullptr);
    // The point is checked in the view's coordinates and its converted twin in the window's.
    // Clipping by ancestors is left to the hit test, which then reports the tap as missed.
    if (!view.bounds().contains(point) || !screen.contains(where))
        return ::testing::AssertionFailure() << "(" << point.x << ", " << point.y << ") lies outside " << describe(view) << " or the screen";
    return tapAt(*window, view, where);
}

::testing::AssertionResult tapText(View& root, const std::string& text)
{
    auto view = findByText(root, text);
    if (!view)
        return ::testing::AssertionFailure() << "nothing under " << describe(root) << " shows \"" << text << "\"";
    return tap(*view);
}

std::string typeText(TextField& field, const std::string& text)
{
    // A field that already has the keyboard is not tapped again. Failures are recorded without
    // stopping the test, and the caller still gets the field's current text.
    if (!field.isFirstResponder()) {
        if (auto tapped = tap(field); !tapped) {
            ADD_FAILURE() << "typing \"" << text << "\": " << tapped.message();
            return field.text();
        }
        // The tap can land and the field still not take focus. Without this check the keys would
        // go to whichever other view has the keyboard.
        if (!field.isFirstResponder()) {
            ADD_FAILURE() << "typing \"" << text << "\": a tap on " << describe(field) << " did not give it the keyboard";
            return field.text();
        }
    }
    if (auto typed = typeKeys(text); !typed)
        ADD_FAILURE() << typed.message();
    return field.text();
}

::testing::AssertionResult typeKeys(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        size_t next = i + 1;
        // Steps over UTF-8 continuation bytes, which have the form 10xxxxxx, so a character is
        // never split. In "aé", bytes 61 C3 A9, the second character starts at 1; A9 & C0 is 80,
        // so next moves to 3 and both bytes are sent together.
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
            ++next;
        std::string character = text.substr(i, next - i);
        bool taken = character == "\n" ? returnInFirstResponder()
            : character == "\b"         ? deleteBackwardInFirstResponder()
                                        : insertTextIntoFirstResponder(character);
        // Checked for each character, as a key's handler may give up the keyboard halfway; what
        // was typed before that stays.
        if (!taken)
            return ::testing::AssertionFailure() << "typing \"" << text << "\": no text field or text view has the keyboard at \""
                                                 << character << "\"";
        i = next;
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult pickRow(TableView& table, IndexPath path)
{
    Window* window = nullptr;
    if (auto reachable = inKeyWindow(table, window); !reachable)
        return reachable;
    // The section is tested first, so numberOfRows is not asked about a section past the end.
    if (path.section >= table.numberOfSections() || path.row >= table.numberOfRows(path.section))
        return ::testing::AssertionFailure() << describe(table) << " has no row " << path.row << " in section " << path.section;
    // Scrolls without animation, so the cell can be fetched at once without running the run loop.
    // The tap below lays the window out again before it aims.
    table.scrollToRow(path, TableViewScrollPosition::None, false);
    auto cell = table.cellForRow(path);
    if (!cell)
        return ::testing::AssertionFailure() << describe(table) << " shows no cell for row " << path.row << " in section " << path.section;
    return tap(*cell);
}

::testing::AssertionResult pickItem(CollectionView& collection, IndexPath path)
{
    // Same steps as pickRow. The window is filled in by the check and not needed afterwards; the
    // call is there for the layout and for failing early.
    Window* window = nullptr;
    if (auto reachable = inKeyWindow(collection, window); !reachable)
        return reachable;
    if (path.section >= collection.numberOfSections() || path.item() >= collection.numberOfItems(path.section))
        return ::testing::AssertionFailure() << describe(collection) << " has no item " << path.item() << " in section " << path.section;
    collection.scrollToItem(path, CollectionViewScrollPosition::None, false);
    auto cell = collection.cellForItem(path);
    if (!cell)
        return ::testing::AssertionFailure() << describe(collection) << " shows no cell for item " << path.item() << " in section " << path.section;
    return tap(*cell);
}

// The view only lends its window. Unlike a tap, this reports nothing: a view in no window makes it
// do nothing, and neither the key window nor the landing place is checked.
void drag(View& anyViewInWindow, Point from, Point to, int steps, double duration)
{
    if (Window* window = anyViewInWindow.window()) {
        window->layoutIfNeeded();
        window->touches().drag(from, to, steps, duration);
    }
}

// Null when the visible controller is something other than an alert, so an alert with another
// controller on top of it is not returned.
std::shared_ptr<AlertController> presentedAlert()
{
    auto top = visibleController();
    return std::dynamic_pointer_cast<AlertController>(top);
}

::testing::AssertionResult answerAlert(const std::string& actionTitle)
{
    auto alert = presentedAlert();
    if (!alert)
        return ::testing::AssertionFailure() << "no alert is presented to answer \"" << actionTitle << "\"";
    // Only the alert's own view is searched, so a button with the same title on the screen below
    // is not tapped.
    return tapText(*alert->view(), actionTitle);
}

std::shared_ptr<ViewController> visibleController() { return topViewController(); }

} // namespace kit::testing
