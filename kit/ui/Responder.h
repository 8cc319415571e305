// Responder: something that takes part in the responder chain (views,
// view controllers, windows, the application).
//
// The chain carries remote-control events (play, pause, next, previous) and
// unhandled touches upwards: a view hands on to its controller when it is a
// controller's root view, else to its superview; a controller to its view's
// superview; the window to the application. There is one first responder at
// a time (the text field being edited, or a controller that asked for remote
// controls).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kit {

struct RemoteControlEvent {
    enum Subtype {
        None = 0,
        Play = 100,
        Pause = 101,
        Stop = 102,
        TogglePlayPause = 103,
        NextTrack = 104,
        PreviousTrack = 105,
        BeginSeekingBackward = 106,
        EndSeekingBackward = 107,
        BeginSeekingForward = 108,
        EndSeekingForward = 109,
    };
    enum Type { Touches = 0, Motion = 1, RemoteControl = 2 };
    Type type = RemoteControl;
    Subtype subtype = None;
};

class Touch;

// A key typed on the desktop keyboard: a character (text in UTF-8) or one
// of the editing and navigation keys.
struct KeyPress {
    enum class Key { Character, Return, Backspace, Tab, Escape, Left, Right, Up, Down };
    Key key = Key::Character;
    std::string text;
};

class Responder : public std::enable_shared_from_this<Responder> {
public:
    Responder() = default;
    virtual ~Responder();
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    virtual Responder* nextResponder() const { return nullptr; }
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // Returns whether this is now the first responder.
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    static std::shared_ptr<Responder> firstResponder();

    // Default: hand the event up the chain.
    virtual void remoteControlReceived(const RemoteControlEvent&);

    // Touches that nobody handled travel up the chain the same way.
    virtual void touchesBegan(const std::vector<Touch*>&);
    virtual void touchesMoved(const std::vector<Touch*>&);
    virtual void touchesEnded(const std::vector<Touch*>&);
    virtual void touchesCancelled(const std::vector<Touch*>&);

    // A key for this responder (the desktop host offers keys to the first
    // responder, and Escape also to the topmost presented controller).
    // Returns whether it was used; the default uses none.
    virtual bool pressKey(const KeyPress&) { return false; }

    // This object as a shared pointer of a derived or sibling type
    // (a controller as its table's data source), or nullptr (also while it
    // is being constructed or when it is not owned by a shared_ptr).
    template <typename T>
    std::shared_ptr<T> sharedAs()
    {
        return std::dynamic_pointer_cast<T>(weak_from_this().lock());
    }
    template <typename T>
    std::weak_ptr<T> weakAs()
    {
        return sharedAs<T>();
    }

    // Clears the first responder (test resets).
    static void resetFirstResponder();

protected:
    // Called when this stops being the first responder for any reason.
    virtual void didResignFirstResponder() { }
};

} // namespace kit
