#pragma once

#include "model/hero/hero_ref.h"
#include "ui/ui_base.h"

/// Announces a hero that the player has just gained.
class FRAME_hero_drop final : public UI_base {
public:
    /// `title` is already translated. `onClose` runs however the pop-up is closed.
    static void open(const HeroRef& hero, const std::string& title = {}, Callback<void()> onClose = {});

    FRAME_hero_drop(HeroRef hero, std::string title);

private:
    void init() override;
    void initUI() override;
    void initMap();
    void setHero();

    HeroRef hero_;
    std::string title_;
};
