#pragma once

#include "ui/ui_base.h"

#include <initializer_list>
#include <vector>

class ClipOnMap;

/// A screen drawn for the design's width that grows to the left on a wider view, as the side panels do.
namespace ScreenWidth {

using Tags = std::initializer_list<const char*>;
/// How many more columns of that width the screen has room for.
int extraColumns(const UILayout& screen, double columnWidth, int most = 2);
/// How much wider than the design the view is, up to `most`.
double gained(const UILayout& screen, double most);
/// These take components and flags alike, with what is drawn on them, and pass over a tag that the layout lacks.
void widenLeft(UILayout& screen, Tags tags, double amount);
void moveLeft(UILayout& screen, Tags tags, double amount);
/// Widens to the right, what is drawn on a flag staying where it is.
void widenRight(UILayout& screen, Tags tags, double amount);

}

/// A screen whose panel "bg" stands at the right, while the map moves aside and closes in on a character.
class SidePanel : public UI_base {
public:
    explicit SidePanel(std::string layout) : UI_base(std::move(layout), BIG_TYPE::POP) {}

    /// Fades the screen in on the pop-up stack. Without a character the view closes in on where it is.
    void openBeside(const Ref<ClipOnMap>& character, double maskOpacity = 100, Callback<void()> onOpened = {});

    /// The screen boxes of the open panel's notes that lie over the map it frames, which the words of the characters
    /// beside it keep clear of; none while no such panel is open.
    static std::vector<engine::Rect> openNotes();
    /// The screen boxes of the open screen's panel, "bg", and of the column beside it, "bg1", where it has one shown.
    static std::vector<engine::Rect> openPanels();

protected:
    /// Where on the screen the character is to stand: halfway to the panel.
    virtual double focusX() const;
    struct Framing {
        double zoom = 1.4;
        /// Moves the whole view up.
        double lift = 0;
        /// From the character's centre, on both axes of the map.
        double aim = 0;
    };
    virtual Framing framing() const { return {}; }
    /// What of the framed map the screen covers with notes of its own, beside its panel.
    virtual std::vector<engine::Rect> notesOverTheMap() const { return {}; }
    /// Runs when the view has closed in; at once where there is no map.
    virtual void onFocused() {}
    /// Runs when the screen is taken off the stack, before the view returns.
    virtual void onClose() {}

    /// Lets the view go back to the whole map while a screen over this one needs it, and then close in again.
    void releaseFocus();
    void retakeFocus();

    /// How many more columns of that width a wide screen has room for.
    int extraColumns(double columnWidth, int most = 2) const {
        return ScreenWidth::extraColumns(*this, columnWidth, most);
    }

    using Tags = ScreenWidth::Tags;
    void widenLeft(Tags tags, double amount) { ScreenWidth::widenLeft(*this, tags, amount); }
    void moveLeft(Tags tags, double amount) { ScreenWidth::moveLeft(*this, tags, amount); }

private:
    double focusShift() const;

    static inline Weak<SidePanel> open_;
    Weak<ClipOnMap> focused_;
};
