#pragma once

#include "runtime/hud_area.h"
#include "ui/ui_base.h"

#include <vector>

class ButtonHold;
class FRAME_main_head;
class POP_notify;

/// What lies over a map: the HUD for walking, or that for a battle. The scene shows one at a time.
class MapHud : public UI_base {
public:
    using UI_base::UI_base;

    /// The one that is shown; absent outside a map scene.
    static inline Weak<MapHud> current;
    /// What the current HUD takes of the screen while it is shown; empty otherwise, and so are the lists that `only`
    /// leaves out.
    static HudArea shownArea(HudArea::Only only = HudArea::Only::All);

    /// It becomes the current one, and it stops being that. Both may come many times.
    virtual void ready() = 0;
    virtual void out() = 0;
    virtual void onBattleReady() {}
    /// For a moment from now a tap on one of its buttons where a button of `gone` stood does nothing. It has come in
    /// as a fight ended, in place of the fight's HUD, and a finger that was tapping at one of that HUD's buttons goes
    /// on tapping there.
    void holdButtons(const Ref<MapHud>& gone);
    /// For a moment from now a tap on one of its buttons within those boxes of the screen does nothing. A panel over
    /// it stood there and has closed by itself, and a finger on its way from one of the panel's buttons to the next
    /// goes on to tap there.
    void holdButtonsAt(std::vector<engine::Rect> spots);

    Ref<FRAME_main_head> headUI;

protected:
    /// Puts the server's notices on "flag_notify", if the layout has it. They come only while it is active.
    void initNotify();
    void setNotifyActive(bool active);
    /// A battle's inspect and pause buttons, "bt_attr" and "bt_pause" of `ui`, shown only to a developer.
    void initDeveloperButtons(UILayout& ui);

private:
    Weak<POP_notify> popNotify_;
    Ref<ButtonHold> buttonHold_;
    bool isPaused_ = false;
};
