#pragma once

#include "model/hero/hero_ref.h"
#include "ui/ui_base.h"

#include <vector>

/// Before a fight: each attacking hero's skill, in the form that it is to fight in, and the start.
class FRAME_arena_prepare final : public UI_base {
public:
    /// For each hero: a two-form hero fights in form 2 when true, any other always casts by itself.
    using Choices = std::vector<bool>;

    /// `team` is the attacking heroes in their copy's order. The start hands the choices to `onComplete`, confirms
    /// the fight with the server and closes.
    static void open(std::vector<HeroRef> team, Callback<void(const Choices&)> onComplete);

    FRAME_arena_prepare(std::vector<HeroRef> team, Callback<void(const Choices&)> onComplete);

    const Choices& choices() const { return choices_; }

private:
    void initUI() override;
    void refresh() override;

    void centreCards();
    void showSkill(int position);

    std::vector<HeroRef> team_;
    Callback<void(const Choices&)> onComplete_;
    Choices choices_;
};
