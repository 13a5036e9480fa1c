/*
 * Draws the clipped stack of boss pictures and the score labels that the boss screens share. The
 * average comes through a callback, so the layout remembers which index it asked for last and
 * ignores an answer for another.
 */
#include "view/abyss/boss_view.h"

#include "model/abyss/info_abyss_area.h"
#include "model/hero/info_hero.h"
#include "runtime/shader.h"
#include "ui/clipping.h"
#include "view/abyss/abyss_entry.h"

namespace {

constexpr double kBossDimOpacity = 50;

/// The request whose answer the layout waits for.
struct AverageAsked {
    std::optional<int> neoIndex;
};

// A score of 0 is shown as dashes.
void showScore(UILayout& ui, const std::string& tag, std::int64_t score) {
    ui.createLabelOnFlag(tag, score == 0 ? "-- --" : std::to_string(score));
}

}

std::vector<Ref<engine::Sprite>> stackStands(UILayout& ui, const std::string& clippingName,
                                             const std::vector<Row>& bosses) {
    const auto stack = make<engine::Node>();
    stack->setCascadeOpacity(true);
    std::vector<Ref<engine::Sprite>> stands;
    for (const Row& boss : bosses) {
        stands.push_back(Clipping::placePicture(clippingName, boss.text("pic") + ".png"));
        // The size is read after the push, so the depths run -1, -2, -3 and the first boss stands
        // in front. The cast comes before the minus because the size is unsigned.
        stack->addChild(stands.back(), -static_cast<int>(stands.size()));
    }
    ui.createNodeOnFlag("stand_mask", stack, ui.component("stand_mask")->getDepth());
    return stands;
}

void dimStand(const Ref<engine::Sprite>& stand) {
    Shader::gray(stand);
    stand->setOpacity(kBossDimOpacity);
}

void showBossScores(UILayout& ui, int areaID, std::optional<int> neoIndex, int layer) {
    ui.createLabelOnFlag("flag_score", InfoHero::getTeamScore());
    AbyssEntry::showStandard(ui, "flag_score_boss", layer);
    showScore(ui, "flag_score_my_first", InfoAbyssArea::getFirstScore(areaID, neoIndex));
    // Noted before the request, so that even an answer given at once finds it.
    ui.attachment<AverageAsked>().neoIndex = neoIndex;
    InfoAbyssArea::getFirstAverage(areaID, neoIndex, [shown = weakOf(&ui), neoIndex](std::int64_t average) {
        // If index 1 is asked and then 2, the late answer for 1 finds 2 noted and is dropped.
        if (shown && !shown->isCleanedUp() && shown->attachment<AverageAsked>().neoIndex == neoIndex)
            showScore(*shown.lock(), "flag_score_average", average);
    });
}
