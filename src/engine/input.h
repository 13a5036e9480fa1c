#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/callback.h"
#include "base/ref.h"
#include "engine/geometry.h"

namespace engine {

class Node;

enum class TouchPhase : std::uint8_t { Began, Moved, Ended, Cancelled };

/// One event of the finger or the mouse. Points are in screen coordinates.
struct Touch {
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
    Vec2 previous;
    Vec2 start;
};

/// Keys with a character have its ASCII code, letters in lower case: see `keyOf`.
enum class Key : int {
    Unknown = 0,
    Backspace = '\b',
    Tab = '\t',
    Enter = '\r',
    /// Escape, which stands for a phone's back key.
    Back = 27,
    Space = ' ',
    Delete = 127,
    // clang-format off
    Left = 256, Right, Up, Down, Home, End, PageUp, PageDown, Shift, Control, Alt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    // clang-format on
};

constexpr Key keyOf(char character) {
    return static_cast<Key>(character);
}

struct KeyEvent {
    Key key = Key::Unknown;
    bool pressed = true;
    /// The key is being held. Only a `TextReceiver` gets these.
    bool repeat = false;
    bool shift = false;
    bool control = false;
};

/// What the player types into. While one has the keyboard, key listeners hear no new key.
class TextReceiver {
public:
    virtual ~TextReceiver() = default;

    /// Finished text, in UTF-8.
    virtual void onText(std::string_view text) = 0;

    /// The input method's unfinished text; empty when there is none.
    virtual void onComposition(std::string_view text) = 0;
    virtual void onKey(const KeyEvent& event) = 0;

    /// The keyboard was taken away: by `endTextInput`, by another receiver, or by a touch outside the receiver's area.
    virtual void onTextInputEnded() = 0;
};

/// Routes the player's input. The window feeds it, and anyone may inject events the same way.
namespace Input {

/// A touch that begins is offered to the visible nodes with a touch handler, the one drawn last first, until one that
/// swallows claims it. All that claimed it get its further events, for as long as they stay in the scene.
void touch(TouchPhase phase, Vec2 position);

/// Begins a touch on a bar beside the screen, at the point of the screen's edge nearest to it. Only what covers the
/// whole screen and takes such touches (`takeBarTouches`) is offered it, front to back as by `touch`, and the first
/// node that covers the screen without taking them ends the offer, unless it lets touches through: a tap on a bar is a
/// tap outside every box, but not through a cover that keeps its pop-up open. The touch goes on by `touch`.
void touchOnBar(Vec2 edge);

/// Lets a node that covers the whole screen take the touches that begin on the bars beside it too, for as long as it
/// lives: a mask on which a tap anywhere outside a box closes it.
void takeBarTouches(const Ref<Node>& node);

/// Ends the touch under way, if any, with a cancelled event at its last point.
void cancelTouch();

/// The node that a touch at `position` would be offered to first.
Ref<Node> topTouchable(Vec2 position);

/// Whether the node would take a touch at each corner of the screen: it covers the whole screen, as a mask does or the
/// surface that steers the party.
bool coversScreen(const Node& node);

/// Goes to the text receiver, or else to the nodes with a key handler (the one drawn last first) and the key listeners.
void key(const KeyEvent& event);
void text(std::string_view text);
void composition(std::string_view text);

/// Listens to keys across scenes. Returns the id for `removeKeyListener`.
int addKeyListener(Callback<void(const KeyEvent&)> listener);
void removeKeyListener(int id);

/// Gives `receiver` the keyboard. `area` is where it is on the screen; the input method's window appears beside it.
void beginTextInput(Weak<TextReceiver> receiver, const Rect& area);
void endTextInput();

/// Forgets the touch under way, the key listeners and the text receiver, without telling them.
void reset();

}

}
