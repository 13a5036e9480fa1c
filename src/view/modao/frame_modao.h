#pragma once

#include "view/common/skill_ladder.h"

class LIST_modao;

/// The three positions of the support skills: "bg_1" to "bg_3".
class FRAME_modao_equip final : public UI_base {
public:
    /// As a pop-up, which puts the skill where the player taps.
    static void open(int baseId);

    /// Without a skill to equip it names its skills, and a tap describes them.
    explicit FRAME_modao_equip(std::optional<int> baseId = {}) : UI_base("frame_modao_equip"), toEquip_(baseId) {}

    void equip(int baseId, int pos);
    std::optional<int> positionAt(engine::Vec2 screen) const;
    void highlight(std::optional<int> pos);

private:
    void initUI() override;
    void refresh() override;
    void onTap(int pos);
    Ref<UIComponent> plate(int pos) const;

    const std::optional<int> toEquip_;
};

/// The support skills, which are raised in "flag_list" and dragged from there onto the positions, "flag_equip".
class FRAME_modao final : public SkillLadderPanel {
public:
    static Ref<FRAME_modao> open(const Ref<ClipOnMap>& building);

    FRAME_modao() : SkillLadderPanel("frame_modao") {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    void onClose() override;
    Framing framing() const override { return {.zoom = 3}; }

    void addEquipPanel(double widening);
    void onDrag(int baseId, engine::Vec2 finger, bool isOver);
    /// Lets the view climb down the building as the list scrolls.
    void followScroll(const Ref<ClipOnMap>& building);

    Ref<LIST_modao> list_;
    Ref<FRAME_modao_equip> positions_;
    double cameraTarget_ = 0;
    double cameraCurrent_ = 0;
};

/// Describes a support skill at its level, or at the first while it has not been learnt.
class FRAME_modao_skill_detail final : public UI_base {
public:
    enum class OPEN_TYPE : std::uint8_t { NONE };

    static void open(int baseId, OPEN_TYPE openType = OPEN_TYPE::NONE);

    explicit FRAME_modao_skill_detail(int baseId)
        : UI_base("frame_modao_skill_detail", BIG_TYPE::POP), baseId_(baseId) {}

private:
    void initUI() override;
    /// Takes its room from the description.
    void showUnique(const std::string& text);

    const int baseId_;
};
