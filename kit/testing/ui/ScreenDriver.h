// ScreenDriver: what a test does with screens, the way a user would.
//
// Finders walk a view tree depth first (front-most last). A tap is a finger
// on the key window, the only window the desktop host sends touches to: it
// lands at the centre of the part of the view that is on screen (inside the
// window and every ancestor's bounds) and goes through the window's touch
// dispatcher, so hidden, transparent or non-interactive views, and whatever
// is drawn over the point (a banner, a mini player, the corner player, an
// ad, a presented screen or an alert), take it exactly as they would take a
// finger. A tap that does not land in the view fails and says why: which
// view took it, or that the view is off screen, clipped, or not in the key
// window. Typing goes to the view with the keyboard, as the host's keys do:
// typeText taps the field first and types only when that tap focused it.
// Picking a row or item scrolls it into view and taps its cell, so the table
// must be in the key window. Alerts are answered by action title on the
// top-most presented alert. None of these move the clock: run the run loop
// (AppTest::runFor) to let transitions and handlers finish.
#pragma once

#include "kit/ui/AlertController.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

#include <gtest/gtest.h>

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

// Lays the key window out, then taps the visible centre of the view.
// Succeeds when the touch landed in the view or one of its subviews; the
// failure names the view that took it, or why no finger could reach it.
[[nodiscard]] ::testing::AssertionResult tap(View& view);
// Taps a point of the view (in its own coordinates) as a finger would, for
// a view whose centre is not where a person taps it (a backdrop around a
// menu). Succeeds when the touch landed in the view itself or a subview.
[[nodiscard]] ::testing::AssertionResult tapAt(View& view, Point point);
// Taps the button (or any view) showing `text` under root.
[[nodiscard]] ::testing::AssertionResult tapText(View& root, const std::string& text);
// Where a tap on the view would land, in window coordinates: the centre of
// its part on screen. Fails when no part of it is on screen.
::testing::AssertionResult fingerPoint(View& view, Point& where);
// A short description of a view for failure messages: its class, its
// identifier or text, and its frame in the window.
std::string describe(const View& view);

// Taps the field (unless it already has the keyboard), then types the text
// one character at a time through the keyboard; "\n" presses return and
// "\b" backspace. A
// field the tap did not focus receives nothing and the test fails. Returns
// the field's text.
std::string typeText(TextField& field, const std::string& text);
// Types into whatever has the keyboard, as the host's keys do; fails when
// no text-taking view has it.
[[nodiscard]] ::testing::AssertionResult typeKeys(const std::string& text);

// Scrolls the row into view and taps its cell, in the key window.
[[nodiscard]] ::testing::AssertionResult pickRow(TableView& table, IndexPath path);
[[nodiscard]] ::testing::AssertionResult pickItem(CollectionView& collection, IndexPath path);
// A drag in the window from one point to another (window coordinates).
void drag(View& anyViewInWindow, Point from, Point to, int steps = 5, double duration = 0.25);

// The alert presented on top of the key window's controllers, if any.
std::shared_ptr<AlertController> presentedAlert();
// Taps the button of the action with that title on the presented alert.
[[nodiscard]] ::testing::AssertionResult answerAlert(const std::string& actionTitle);
// The controller the user sees (key window; tabs, navigation stacks and presentations followed).
std::shared_ptr<ViewController> visibleController();

} // namespace kit::testing
