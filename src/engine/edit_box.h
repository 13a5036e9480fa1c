#pragma once

#include "engine/node.h"
#include "engine/text_style.h"

#include <cstdint>
#include <string>

namespace engine {

class Label;

/// `Return` follows `Ended` when it was the Enter key that ended the editing.
enum class EditEvent : std::uint8_t { Began, Changed, Ended, Return };

/// A box to type into, anchored at its middle. A tap gives it the keyboard; Enter, Escape or a touch elsewhere takes it
/// away. Its children fade with it.
class EditBox : public Node, public TextReceiver {
public:
    enum class InputMode : std::uint8_t {
        SingleLine,
        /// The text wraps, and Enter breaks the line.
        Any,
    };

    /// More is never taken from the player, so that a stray paste cannot stall the game.
    static constexpr std::size_t kMaxLength = 4096;

    /// `background` is a picture, stretched as a nine-slice; "" for none. Of the style, font, size and colour count.
    explicit EditBox(Size size, std::string background = {}, TextStyle style = {});

    /// Without what the input method is still composing.
    std::string getText() const;
    /// Raises no event.
    void setText(std::string_view text);
    /// Shown faintly while the box is empty.
    void setPlaceholder(std::string text);
    /// Single-line at first.
    void setInputMode(InputMode mode);
    /// Shows a dot for each character.
    void setPassword(bool masked);
    void setHandler(Callback<void(EditEvent, EditBox&)> handler) { handler_ = std::move(handler); }

    bool isEditing() const { return editing_; }
    void beginEditing();
    void endEditing();
    /// Marks the whole text while the box has the keyboard, so that what is typed next replaces it and Backspace
    /// clears it; a move of the caret or a tap in the box lets go of it.
    void selectAll();
    bool isAllSelected() const { return selected_; }

    /// What the player sees: masked, with the composition in its place, or the placeholder.
    std::string getShownText() const;

    void onText(std::string_view text) override;
    void onComposition(std::string_view text) override;
    void onKey(const KeyEvent& event) override;
    void onTextInputEnded() override;

protected:
    void setUp() override;
    void onExit() override;
    void onCleanup() override;

private:
    bool onTouch(const Touch& touch);
    void erase(std::size_t position);
    /// Drops the marked text, if any. True where there was some.
    bool eraseSelected();
    void moveCaret(std::size_t position);
    void notify(EditEvent event);
    void refresh();

    std::string background_;
    TextStyle style_;
    std::string placeholder_;
    std::u32string text_;
    std::u32string composition_;
    std::size_t caret_ = 0;
    InputMode mode_ = InputMode::SingleLine;
    bool masked_ = false;
    bool editing_ = false;
    bool selected_ = false;
    int blinking_ = 0;
    Callback<void(EditEvent, EditBox&)> handler_;
    Ref<Label> label_;
    Ref<Node> selection_;
    Ref<Node> caretBar_;
    Ref<Node> underline_;
};

}
