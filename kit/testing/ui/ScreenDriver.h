// ScreenDriver: what a test does with screens, the way a user would.
//
// Finders walk a view tree depth first (front-most last). Taps go through
// the window's touch dispatcher at the view's centre, so hidden, transparent
// or non-interactive views refuse them exactly as they refuse a finger; a
// tap reports whether the touch landed in the view. Picking a row or item
// scrolls it into view and taps its cell. Alerts are answered by action
// title on the top-most presented alert. None of these move the clock: run
// the run loop (AppTest::runFor) to let transitions and handlers finish.
#pragma once

#include "kit/ui/AlertController.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::testing {

// Back to a fresh application, the default phone profile and default bar appearance.
void resetUI();

std::shared_ptr<View> findByTag(View& root, int tag);
// A label, button title, text field text or placeholder, or text view text equal to `text`.
std::shared_ptr<View> findByText(View& root, const std::string& text);

template <typename T>
std::vector<std::shared_ptr<T>> findAll(View& root)
{
    std::vector<std::shared_ptr<T>> out;
    if (auto self = std::dynamic_pointer_cast<T>(root.sharedView()))
        out.push_back(self);
    for (auto& child : root.subviews()) {
        auto more = findAll<T>(*child);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

template <typename T>
std::shared_ptr<T> findFirst(View& root)
{
    auto all = findAll<T>(root);
    return all.empty() ? nullptr : all.front();
}

// Lays the view's window out, then taps the view's centre. True when the
// touch landed in the view or one of its subviews.
bool tap(View& view);
// Taps the button (or any view) showing `text` under root.
bool tapText(View& root, const std::string& text);
// Makes the field first responder (as a tap would) and types the text one
// character at a time through its delegate. Returns the resulting text.
std::string typeText(TextField& field, const std::string& text);
// Scrolls the row into view and taps its cell. False when the row has no cell.
bool pickRow(TableView& table, IndexPath path);
bool pickItem(CollectionView& collection, IndexPath path);
// A drag in the window from one point to another (window coordinates).
void drag(View& anyViewInWindow, Point from, Point to, int steps = 5, double duration = 0.25);

// The alert presented on top of the key window's controllers, if any.
std::shared_ptr<AlertController> presentedAlert();
// Performs the action with that title on the presented alert.
bool answerAlert(const std::string& actionTitle);
// The controller the user sees (key window; tabs, navigation stacks and presentations followed).
std::shared_ptr<ViewController> visibleController();

} // namespace kit::testing
