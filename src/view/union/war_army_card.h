#pragma once

#include "ui/ui_base.h"

#include <memory>

namespace proto {
struct gwarHeroInfo;
}

/// A hero of the guild's reserve as the war keeps it: the stars, score, name, job and level, the figure, and the three
/// war attributes stored when it was lent.
class FRAME_hero_gwar final : public UI_base {
public:
    static void open(std::shared_ptr<const proto::gwarHeroInfo> heroInfo);

    explicit FRAME_hero_gwar(std::shared_ptr<const proto::gwarHeroInfo> heroInfo)
        : UI_base("frame_hero_gwar", BIG_TYPE::POP), info_(std::move(heroInfo)) {}

private:
    void initUI() override;
    void standFigure();

    const std::shared_ptr<const proto::gwarHeroInfo> info_;
};
