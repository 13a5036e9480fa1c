#pragma once

#include "view/common/skill_ladder.h"

class LIST_mirror;

/// The mirror skills, and the buttons that learn and raise them.
class FRAME_mirror final : public SkillLadderPanel {
public:
    static Ref<FRAME_mirror> open(const Ref<ClipOnMap>& npc);

    FRAME_mirror() : SkillLadderPanel("frame_mirror") {}

    /// Marks the screen as shown by the tutorial.
    void setGuide() { isGuide = true; }

    bool isGuide = false;

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    Framing framing() const override { return {.zoom = 1.6, .lift = -96, .aim = -96}; }

    Ref<LIST_mirror> list_;
};

/// Describes a mirror skill at its level, or at the first while it has not been learned.
class FRAME_mirror_detail final : public UI_base {
public:
    enum class OPEN_TYPE : std::uint8_t { NONE };

    static void open(int type, OPEN_TYPE openType = OPEN_TYPE::NONE);

    FRAME_mirror_detail() : UI_base("frame_mirror_detail", BIG_TYPE::POP) {}
};
