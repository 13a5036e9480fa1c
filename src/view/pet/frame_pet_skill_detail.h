#pragma once

#include "runtime/row.h"
#include "ui/ui_base.h"

/// Describes the normal attack or the skill of a row of "pet".
class FRAME_pet_skill_detail final : public UI_base {
public:
    enum class TYPE : std::uint8_t { ATTACK = 1, SKILL };

    static void openAttack(const Row& stage);
    static void openSkill(const Row& stage);

    FRAME_pet_skill_detail(TYPE type, Row stage);

private:
    void initUI() override;
    void showHead(const std::string& columnPrefix, int quality);
    void showAttack();
    void showSkill();

    const TYPE type_;
    const Row stage_;
};
