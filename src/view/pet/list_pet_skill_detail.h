#pragma once

#include "model/hero/info_hero.h"
#include "ui/list_of.h"

/// The texts of a skill's stages, of a pet or a hero. Those that are not reached yet are dimmed.
class LIST_pet_skill_detail final : public ListOf<InfoHero::SkillDesc> {
public:
    explicit LIST_pet_skill_detail(const engine::Rect& box);

private:
    engine::Size getCellSize(int row) override;
    void onCellInit(UILayout& ui, const Item& stage, int index) override;

    /// Returns the height of the text.
    double showText(UILayout& ui, const Item& stage) const;

    /// For measuring.
    Ref<UILayout> sample_;
};
