#pragma once

#include "ui/ui_base.h"

#include <initializer_list>

class ClipOnMap;

/// A screen whose panel "bg" stands at the right, while the map moves aside and closes in on a character.
class SidePanel : public UI_base {
public:
    explicit SidePanel(std::string layout) : UI_base(std::move(layout), BIG_TYPE::POP) {}

    /// Fades the screen in on the pop-up stack. Without a character the view closes in on where it is.
    void openBeside(const Ref<ClipOnMap>& character, double maskOpacity = 100, Callback<void()> onOpened = {});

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
    /// Runs when the view has closed in; at once where there is no map.
    virtual void onFocused() {}
    /// Runs when the screen is taken off the stack, before the view returns.
    virtual void onClose() {}

    /// Lets the view go back to the whole map while a screen over this one needs it, and then close in again.
    void releaseFocus();
    void retakeFocus();

    /// How many more columns of that width a wide screen has room for.
    int extraColumns(double columnWidth, int most = 2) const;

    using Tags = std::initializer_list<const char*>;
    /// These take components and flags alike, with what is drawn on them, and pass over a tag that the layout lacks.
    void widenLeft(Tags tags, double amount);
    void moveLeft(Tags tags, double amount);

private:
    Weak<ClipOnMap> focused_;
};
