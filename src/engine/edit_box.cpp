/*
 * Keeps typed text as code points, with a caret index, a mark on the whole text and the input
 * method's unfinished composition, and draws them with a label and three colour bars. Input
 * arrives through the `on...` methods, which change this state and then call `refresh`, directly
 * or through `moveCaret`, to lay everything out anew. `refresh` works on the nodes that `setUp`
 * adds, so those must exist first. Events are raised after the state and the picture agree.
 */
#include "engine/edit_box.h"

#include "base/error.h"
#include "base/utf8.h"
#include "engine/label.h"
#include "engine/renderer.h"
#include "engine/sliced_sprite.h"
#include "engine/sprite.h"
#include "engine/text/text_layout.h"

#include <SDL_clipboard.h>

#include <algorithm>

namespace engine {
namespace {

constexpr double kPadding = 8;
constexpr double kCaretWidth = 2;
constexpr double kBlinkSeconds = 0.5;
constexpr double kPlaceholderAlpha = 110;
constexpr double kSelectionAlpha = 80;
/// The letters take at most this share of the box's height.
constexpr double kFill = 0.7;
constexpr char32_t kMask = U'•';

/// Shows its children only inside its box.
class ClipWindow : public Node {
protected:
    void drawTree(Renderer& renderer) override {
        renderer.clipToRect({{}, getContentSize()}, [&] { Node::drawTree(renderer); });
    }
};

// The string from SDL belongs to the caller, so it is copied and then freed. The check is there
// because a `std::string` cannot be made from null.
std::string clipboardText() {
    char* held = SDL_GetClipboardText();
    std::string text = held ? held : "";
    SDL_free(held);
    return text;
}

}

// The letter size is capped by the height: a style of 36 in a box 40 high becomes 28.
EditBox::EditBox(Size size, std::string background, TextStyle style)
    : background_(std::move(background)),
      style_{.font = std::move(style.font), .size = std::min(style.size, size.height * kFill), .color = style.color} {
    setAnchor({0.5, 0.5});
    Node::setContentSize(size);
    setCascade(true);
}

void EditBox::setUp() {
    Node::setUp();
    const Size size = getContentSize();
    if (!background_.empty()) {
        const auto background = add<SlicedSprite>(background_);
        background->setContentSize(size);
        background->setPosition(size.center());
    }

    const auto window = add<ClipWindow>();
    window->setCascade(true);
    window->setPosition(kPadding, 0);
    window->setContentSize({size.width - 2 * kPadding, size.height});
    selection_ = window->add<ColorLayer>(style_.color.withAlpha(kSelectionAlpha), Size());
    selection_->setAnchor({});
    label_ = window->add<Label>();
    label_->setAnchor({});
    caretBar_ = window->add<ColorLayer>(style_.color, Size(kCaretWidth, style_.size));
    caretBar_->setAnchor({0, 0.5});
    underline_ = window->add<ColorLayer>(style_.color, Size());

    setTouchHandler([this](const Touch& touch) { return onTouch(touch); });
    // Comes last, since it lays out the label and the bars made above.
    refresh();
}

void EditBox::onExit() {
    // The flag is cleared before the call, so `onTextInputEnded` returns at once if it is reached
    // from here, and no `Ended` is raised.
    if (std::exchange(editing_, false)) Input::endTextInput();
    refresh();
}

void EditBox::onCleanup() {
    // Lets go of whatever the handler captured, which could otherwise keep this box alive if it
    // holds a reference to it.
    handler_ = {};
}

std::string EditBox::getText() const {
    return Utf8::encode(text_);
}

std::string EditBox::getShownText() const {
    return label_->getText();
}

void EditBox::setText(std::string_view text) {
    text_ = Utf8::decode(text);
    selected_ = false;
    composition_.clear();
    moveCaret(text_.size());
}

void EditBox::setPlaceholder(std::string text) {
    placeholder_ = std::move(text);
    refresh();
}

void EditBox::setInputMode(InputMode mode) {
    mode_ = mode;
    refresh();
}

void EditBox::setPassword(bool masked) {
    masked_ = masked;
    refresh();
}

void EditBox::beginEditing() {
    if (editing_) return;
    Input::beginTextInput(refOf(this), getScreenBox());
    editing_ = true;
    moveCaret(text_.size());
    // Raised last, so that the handler finds the box already editing, with the caret at the end.
    notify(EditEvent::Began);
}

// Only asks `Input` to stop; the flag is cleared and `Ended` raised in `onTextInputEnded`.
void EditBox::endEditing() {
    if (editing_) Input::endTextInput();
}

void EditBox::selectAll() {
    if (!editing_ || text_.empty()) return;
    selected_ = true;
    moveCaret(text_.size());
}

// Raises no event itself, so a caller that also inserts text can report the whole replacement as
// one change.
bool EditBox::eraseSelected() {
    if (!std::exchange(selected_, false)) return false;
    text_.clear();
    moveCaret(0);
    return true;
}

void EditBox::onTextInputEnded() {
    // A repeated call finds the flag cleared and raises no second `Ended`.
    if (!std::exchange(editing_, false)) return;
    selected_ = false;
    composition_.clear();
    refresh();
    notify(EditEvent::Ended);
}

// The tap that starts the editing leaves the caret at the end; a later one places it. While
// something is being composed the caret stays, because the shown text then holds extra characters
// and its cells no longer match positions in `text_`.
bool EditBox::onTouch(const Touch& touch) {
    if (touch.phase != TouchPhase::Ended || !hitTest(touch.position)) return true;
    if (!editing_) {
        beginEditing();
    } else if (!text_.empty() && composition_.empty()) {
        selected_ = false;
        const TextLayout layout(Utf8::decode(label_->getText()), label_->getStyle());
        const Vec2 point = label_->toLocal(touch.position);
        const auto remoteness = [&](const TextLayout::Cell& cell) {
            // Pairs compare the vertical distance first, so the nearest line wins and then the
            // nearest cell in it.
            const Vec2 gap = layout.middleOf(cell) - point;
            return std::pair(std::abs(gap.y), std::abs(gap.x));
        };
        moveCaret(std::ranges::min_element(layout.cells, {}, remoteness) - layout.cells.begin());
    }
    return true;
}

void EditBox::onText(std::string_view text) {
    std::u32string typed = Utf8::decode(text);
    // Filtering comes before the marked text is erased, so input of nothing but control characters
    // leaves it alone. Line breaks survive only in `Any`, and a pasted list becomes one line
    // elsewhere.
    std::erase_if(typed, [&](char32_t each) { return each < U' ' && (each != U'\n' || mode_ != InputMode::Any); });
    const bool replaced = !typed.empty() && eraseSelected();
    // With 4090 characters present, 10 typed ones are cut to 6. `setText` has no limit, so the
    // inner minimum keeps the unsigned subtraction from wrapping round when the text is already
    // longer.
    typed.resize(std::min(typed.size(), kMaxLength - std::min(kMaxLength, text_.size())));
    composition_.clear();
    text_.insert(caret_, typed);
    moveCaret(caret_ + typed.size());
    if (replaced || !typed.empty()) notify(EditEvent::Changed);
}

void EditBox::onComposition(std::string_view text) {
    composition_ = Utf8::decode(text);
    // What the input method composes takes the marked text's place, as a typed character does.
    if (!composition_.empty() && eraseSelected()) notify(EditEvent::Changed);
    refresh();
}

void EditBox::onKey(const KeyEvent& event) {
    if (!event.pressed || !composition_.empty()) return; // while it composes, the keys are the input method's
    // Pasting takes the same way as typing, and so gets the same filter and limit.
    if (event.control && event.key == keyOf('v')) return onText(clipboardText());
    if ((event.key == Key::Backspace || event.key == Key::Delete) && eraseSelected()) return notify(EditEvent::Changed);
    if (event.key == Key::Left || event.key == Key::Right || event.key == Key::Home || event.key == Key::End)
        selected_ = false;

    switch (event.key) {
    case Key::Left: return moveCaret(caret_ > 0 ? caret_ - 1 : 0);
    case Key::Right: return moveCaret(caret_ + 1);
    case Key::Home: return moveCaret(0);
    case Key::End: return moveCaret(text_.size());
    // At the start of the text this passes the size, a position at which `erase` does nothing.
    case Key::Backspace: return erase(caret_ > 0 ? caret_ - 1 : text_.size());
    case Key::Delete: return erase(caret_);
    case Key::Back: return endEditing();
    case Key::Enter:
        if (mode_ == InputMode::Any) return onText("\n");
        endEditing();
        return notify(EditEvent::Return);
    default: return;
    }
}

void EditBox::erase(std::size_t position) {
    if (position >= text_.size()) return;
    text_.erase(position, 1);
    moveCaret(position);
    notify(EditEvent::Changed);
}

// Keeps `caret_` within the text, on which the insertions and the cell lookup in `refresh` rely.
// The text must be changed before the call, since the limit is its present length.
void EditBox::moveCaret(std::size_t position) {
    caret_ = std::min(position, text_.size());
    refresh();
}

void EditBox::notify(EditEvent event) {
    protect([&] { handler_(event, *this); });
}

void EditBox::refresh() {
    const Size room(getContentSize().width - 2 * kPadding - kCaretWidth, getContentSize().height);
    // The composition goes into a copy, so `text_` holds only what has been committed.
    std::u32string shown = std::u32string(text_).insert(caret_, composition_);
    if (masked_) shown.assign(shown.size(), kMask);

    style_.wrapWidth = mode_ == InputMode::Any ? room.width : 0;
    label_->setStyle(style_);
    label_->setText(shown.empty() ? placeholder_ : Utf8::encode(shown));
    // The style set above carries the full colour, so the fainter one has to follow it.
    if (shown.empty()) label_->setTextColor(style_.color.withAlpha(kPlaceholderAlpha));

    // The text hangs from its first line, and scrolls as far as it must to keep the caret in sight.
    const TextLayout layout(shown, style_);
    // The bar stands behind the composition, while `caret_` still marks where it begins.
    const TextLayout::Cell& caret = layout.cells[caret_ + composition_.size()];
    // Centres a single line: 40 of height and a line of 24 leave 8 above and below.
    const double margin = std::max(0.0, (room.height - layout.lineHeight) / 2);
    const double inset = mode_ == InputMode::Any ? std::min(kPadding, margin) : margin;
    Vec2 topLeft(0, room.height - inset);
    if (editing_) {
        // With room for 180 and the caret at 200, the text moves 20 to the left.
        topLeft.x = std::min(0.0, room.width - caret.x);
        topLeft.y = std::max(topLeft.y, inset + (caret.line + 1) * layout.lineHeight);
    }
    label_->setPosition(topLeft - Vec2(0, label_->getContentSize().height));
    const bool marked = selected_ && editing_ && !shown.empty();
    selection_->setContentSize(marked ? label_->getContentSize() : Size());
    selection_->setPosition(label_->getPosition());

    const Vec2 caretMiddle = topLeft + Vec2(caret.x, -(caret.line + 0.5) * layout.lineHeight);
    const TextLayout::Cell& composed = layout.cells[caret_];
    // If the composition began on an earlier line, only its part on the caret's line is
    // underlined, from the left edge.
    const double composedWidth = caret.x - (composed.line == caret.line ? composed.x : 0);
    underline_->setContentSize({composedWidth, 1});
    underline_->setPosition(caretMiddle - Vec2(composedWidth, layout.lineHeight / 2));

    caretBar_->setPosition(caretMiddle);
    caretBar_->setVisible(editing_);
    // The blink starts anew with the bar shown, so keystrokes less than half a second apart keep
    // it steady.
    stopAction(std::exchange(blinking_, 0));
    if (editing_) blinking_ = runEvery(kBlinkSeconds, [this] { caretBar_->setVisible(!caretBar_->isVisible()); });
}

}
