// A text field being edited, as the desktop keyboard drives it: select all,
// copy, cut and paste through the clipboard, Home and End moving the caret,
// and the whole text shown scrolled to the caret instead of cut with "…".
#include "kit/draw/Drawing.h"
#include "kit/draw/Renderer.h"
#include "kit/host/TextInput.h"
#include "kit/testing/ui/UITest.h"
#include "kit/ui/Application.h"
#include "kit/ui/TextField.h"

#include <gtest/gtest.h>

using namespace kit;
using Command = TextField::EditingCommand;

namespace {

// SDL's key codes for Home, End and Left: scan codes 74, 77 and 80 as key
// codes (SDL stays private to kit_host); letters are their characters.
constexpr int textKeyHome = 74 | (1 << 30);
constexpr int textKeyEnd = 77 | (1 << 30);
constexpr int textKeyLeft = 80 | (1 << 30);

class TextFieldEditingTest : public kit::testing::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        installDrawing();
        root = std::make_shared<ViewController>();
        show(root);
        field = std::make_shared<TextField>();
        field->setFrame({ 20, 100, 120, 30 });
        field->font = Font::system(15);
        field->textColor = Color::black();
        field->setBackgroundColor(Color::white());
        root->view()->addSubview(field);
        Application::shared().setClipboardWriter([this](const std::string& text) {
            clipboard = text;
            return true;
        });
        Application::shared().setClipboardReader([this] { return clipboard; });
    }
    // A key as the desktop sends it: the editing command of the key, else typed text.
    void key(int keycode, bool control = false)
    {
        auto command = editingCommandForKey(keycode, control);
        ASSERT_TRUE(command) << keycode;
        EXPECT_TRUE(editingCommandInFirstResponder(*command));
    }
    std::shared_ptr<Image> picture()
    {
        window->layoutIfNeeded();
        return Renderer::renderView(*window, 1.0);
    }
    // Whether two pictures differ inside a band of the field (x from..to, in field points).
    bool differIn(const Image& a, const Image& b, double from, double to) const
    {
        for (int y = 105; y < 125; ++y)
            for (int x = static_cast<int>(20 + from); x < static_cast<int>(20 + to); ++x)
                if (a.pixel(x, y) != b.pixel(x, y))
                    return true;
        return false;
    }

    std::shared_ptr<ViewController> root;
    std::shared_ptr<TextField> field;
    std::string clipboard;
};

} // namespace

TEST_F(TextFieldEditingTest, TheEditingKeysSelectCopyCutPasteAndMoveTheCaret)
{
    field->setText("Goal of the week");
    ASSERT_TRUE(field->becomeFirstResponder());
    key('a', true);
    EXPECT_EQ(field->selectionStart(), 0u);
    EXPECT_EQ(field->selectionEnd(), field->text().size()) << "Ctrl+A selects all";
    key('c', true);
    EXPECT_EQ(clipboard, "Goal of the week");
    EXPECT_TRUE(insertTextIntoFirstResponder("Save"));
    EXPECT_EQ(field->text(), "Save") << "typing replaces the selection";
    key('a', true);
    key('x', true);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(clipboard, "Save");
    key('v', true);
    key('v', true);
    EXPECT_EQ(field->text(), "SaveSave");

    field->setText("mix");
    key(textKeyHome);
    EXPECT_TRUE(insertTextIntoFirstResponder("My "));
    key(textKeyEnd);
    EXPECT_TRUE(insertTextIntoFirstResponder("!"));
    EXPECT_EQ(field->text(), "My mix!");
    key(textKeyLeft);
    EXPECT_TRUE(deleteBackwardInFirstResponder());
    EXPECT_EQ(field->text(), "My mi!") << "backspace takes the character before the caret";
    field->setText("é");
    key(textKeyLeft);
    EXPECT_EQ(field->caret(), 0u) << "the caret steps over whole characters";
}

TEST_F(TextFieldEditingTest, AFieldBeingEditedShowsItsTextScrolledToTheCaretNotCut)
{
    const std::string start = "Derby day: the best goals and saves of the season ";
    ASSERT_TRUE(field->becomeFirstResponder());
    // Two texts that differ only at their ends: with the caret at the end,
    // the ends are what shows (not the same "…").
    field->setText(start + "WWWW");
    auto first = picture();
    field->setText(start + "iiii");
    auto second = picture();
    EXPECT_TRUE(differIn(*first, *second, 70, 120)) << "the end of the text shows at the caret";

    // Home: the start shows again.
    field->setText("WWWW" + start);
    key(textKeyHome);
    auto third = picture();
    field->setText("iiii" + start);
    key(textKeyHome);
    auto fourth = picture();
    EXPECT_TRUE(differIn(*third, *fourth, 0, 40));
}
