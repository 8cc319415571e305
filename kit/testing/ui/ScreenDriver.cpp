#include "kit/testing/ui/ScreenDriver.h"

#include "kit/testing/TestEnvironment.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImagePickerController.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"

namespace kit::testing {

namespace {
// Registered once with the test environment so every AppTest starts with a clean UI.
const bool registered = [] {
    addTestReset(resetUI);
    return true;
}();
}

void resetUI()
{
    (void)registered;
    Application::reset();
    Screen::setProfile(DeviceProfile::phone());
    NavigationBarAppearance::global() = {};
    ImagePickerController::resetSourceTypes();
    ImagePickerController::setSourceTypeAvailable(ImagePickerController::SourceType::Camera, false);
}

std::shared_ptr<View> findByTag(View& root, int tag) { return root.viewWithTag(tag); }

std::shared_ptr<View> findByText(View& root, const std::string& text)
{
    auto self = root.sharedView();
    if (auto label = std::dynamic_pointer_cast<Label>(self); label && label->text() == text) {
        // A button's own title label stands for the button.
        if (auto button = std::dynamic_pointer_cast<Button>(label->superview()))
            return button;
        return label;
    }
    if (auto button = std::dynamic_pointer_cast<Button>(self); button && button->currentTitle() == text)
        return button;
    if (auto field = std::dynamic_pointer_cast<TextField>(self); field && (field->text() == text || (field->text().empty() && field->placeholder == text)))
        return field;
    if (auto textView = std::dynamic_pointer_cast<TextView>(self); textView && textView->text() == text)
        return textView;
    for (auto& child : root.subviews())
        if (auto found = findByText(*child, text))
            return found;
    return nullptr;
}

bool tap(View& view)
{
    Window* window = view.window();
    if (!window)
        return false;
    window->layoutIfNeeded();
    Rect b = view.bounds();
    Point centre = view.convert(Point { b.midX(), b.midY() }, nullptr);
    auto hit = window->touches().tap(centre);
    return hit && hit->isDescendant(&view);
}

bool tapText(View& root, const std::string& text)
{
    auto view = findByText(root, text);
    return view && tap(*view);
}

std::string typeText(TextField& field, const std::string& text)
{
    if (!field.isFirstResponder() && !tap(field))
        field.becomeFirstResponder();
    size_t i = 0;
    while (i < text.size()) {
        size_t next = i + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
            ++next;
        std::string character = text.substr(i, next - i);
        if (character == "\n")
            field.pressReturn();
        else
            field.insertText(character);
        i = next;
    }
    return field.text();
}

bool pickRow(TableView& table, IndexPath path)
{
    if (Window* window = table.window())
        window->layoutIfNeeded();
    if (path.row >= table.numberOfRows(path.section))
        return false;
    table.scrollToRow(path, TableViewScrollPosition::None, false);
    auto cell = table.cellForRow(path);
    if (!cell)
        return false;
    if (table.window())
        return tap(*cell);
    table.userSelectRow(path);
    return true;
}

bool pickItem(CollectionView& collection, IndexPath path)
{
    if (Window* window = collection.window())
        window->layoutIfNeeded();
    if (path.item() >= collection.numberOfItems(path.section))
        return false;
    collection.scrollToItem(path, CollectionViewScrollPosition::None, false);
    auto cell = collection.cellForItem(path);
    if (!cell)
        return false;
    if (collection.window())
        return tap(*cell);
    collection.userSelectItem(path);
    return true;
}

void drag(View& anyViewInWindow, Point from, Point to, int steps, double duration)
{
    if (Window* window = anyViewInWindow.window()) {
        window->layoutIfNeeded();
        window->touches().drag(from, to, steps, duration);
    }
}

std::shared_ptr<AlertController> presentedAlert()
{
    auto top = visibleController();
    return std::dynamic_pointer_cast<AlertController>(top);
}

bool answerAlert(const std::string& actionTitle)
{
    auto alert = presentedAlert();
    return alert && alert->perform(actionTitle);
}

std::shared_ptr<ViewController> visibleController() { return topViewController(); }

} // namespace kit::testing
