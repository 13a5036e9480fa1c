#include "model/dungeon/dungeon_events.h"
#include "model/guide/info_guide.h"
#include "runtime/notify.h"
#include "runtime/string_util.h"
#include "world/battle/skill_manager.h"
#include "world/map/map.h"
#include "world/story/drama_code.h"
#include "world/story/guide_manager.h"
#include "world/unit/player.h"

namespace DramaManager {
namespace {

constexpr char kGroundTouch[] = "drama_guide_ground";
/// Carries the spot's tag.
constexpr Signal<std::string> kEnterFromSpot{"enter_dungeon_from_spot"};

void guideGround(const Args& args) {
    const auto tile = args.tile(0);
    if (!Player::current) return;
    const auto tapListener = make<HandlerId>();
    const auto onTouch = [=, resume = wait()](MapPoint touched) {
        const auto map = Map::current.lock();
        const MapPoint center = map->tileToMap(tile);
        if (std::hypot(touched.x - center.x, touched.y - center.y) > map->ptPerTile) return;
        Player::current->go(center.x, center.y);
        Player::current->createMoveMark(tile);
        map->removeMapTouch(kGroundTouch);
        notify::unregister(Map::kTap, *tapListener);
        resume();
    };
    theMap()->addMapTouch(
        kGroundTouch, [onTouch](const engine::Touch& touch) { onTouch(Map::current->screenToMap(touch.position)); });
    // While the HUD is shown, its steering takes the touches and tells of the taps.
    *tapListener = notify::safeRegister(theMap().get(), Map::kTap, onTouch);
}

/// "column,row,width,height".
std::optional<TileRect> parseArea(const std::string& text) {
    if (text.empty()) return std::nullopt;
    std::vector<int> numbers;
    for (const std::string& field : StringUtil::split(text, ",")) numbers.push_back(Cell(field).integer());
    if (numbers.size() != 4) throw Unresolved{"the area " + text};
    return TileRect{numbers[0] + tileOffset.x, numbers[1] + tileOffset.y, numbers[2], numbers[3]};
}

void guideMove(const Args& args) {
    const auto tile = args.tile(0);
    const auto area = parseArea(args.text(2, ""));
    if (Player::current) GuideManager::guideMove(tile->x, tile->y, wait(), {.area = area});
}

void waitForSpot(const Args& args) {
    const std::string& spot = args.text(0);
    if (!Player::current) return;
    const auto handler = make<HandlerId>();
    *handler = notify::safeRegister(thePlayer().get(), kEnterFromSpot, [=, resume = wait()](const std::string& tag) {
        if (tag != spot) return;
        notify::unregister(kEnterFromSpot, *handler);
        resume();
    });
}

/// The script waits. The result finishes the step under way and lets it go on, whatever the server answers; it is
/// absent if the code names another step, and then only something outside can release the script.
Callback<void()> waitForFinish(const Args& args) {
    const std::optional<int> step = InfoGuide::getStepUnderWay();
    const Resume resume = wait();
    if (args.has(0) && (!step || args.text(0) != std::to_string(*step))) return {};
    if (!step) return resume;
    return [=] { InfoGuide::finish(*step, resume, resume); };
}

void finishOnQuestFinish(const Args& args) {
    if (const auto finish = waitForFinish(args)) onNextEvent(InfoDungeon::kQuestFinish, finish);
}

template <auto startGuide>
void guideHero(const Args& args) {
    const auto hero = args.unit<Hero>(0);
    startGuide(hero, wait(), args.text(1, ""));
}

void guideModao(const Args& args) {
    const int skillID = args.integer(0);
    GuideManager::startGuideModao(skillID, wait(), args.text(1, ""));
}

void fingerDrag(const Args& args) {
    const auto loop = args.numberIf(2) ? std::optional(args.integer(2)) : std::nullopt;
    GuideManager::fingerDragUI(args.text(0), args.text(1), loop);
}

constexpr Code kDramaCodesGuideCodes[] = {
    {"guide-ground", guideGround, OnSkip::kStop},
    {"guide-move", guideMove, OnSkip::kStop},
    {"guide-move-big", waitForSpot, OnSkip::kStop},
    {"guide-finish", [](const Args& args) { waitForFinish(args)(); }, OnSkip::kStop},
    {"guide-finish-on-exit", ignore},
    {"guide-finish-on-quest-finish", finishOnQuestFinish, OnSkip::kStop},
    {"battle-guide-start", [](const Args&) { SkillManager::setGuide(true); }},
    {"battle-guide-over", [](const Args&) { SkillManager::setGuide(false); }},
    {"battle-skill-locked", [](const Args& args) { SkillManager::setLocked(args.isOn(0)); }},
    {"battle-guide-cast", guideHero<GuideManager::startGuideBattle>, OnSkip::kStop},
    {"battle-guide-cancel", guideHero<GuideManager::startGuideCancel>, OnSkip::kStop},
    {"battle-guide-modao", guideModao, OnSkip::kStop},
    {"battle-guide-item", [](const Args& args) { GuideManager::startGuideItem(wait(), args.text(0, "")); },
     OnSkip::kStop},
    {"ui-guide", [](const Args& args) { GuideManager::uiGuide(args.text(0)); }},
    {"hide_modao", [](const Args& args) { GuideManager::setModaoHidden(args.isOn(0)); }},
    {"finger-move", [](const Args&) { GuideManager::fingerMove(); }},
    {"finger-move-stop", [](const Args&) { GuideManager::fingerMoveStop(); }},
    {"finger-drag", fingerDrag},
    {"finger-drag-stop", [](const Args&) { GuideManager::fingerDragStop(); }},
};

}

std::span<const Code> guideCodes() {
    return kDramaCodesGuideCodes;
}

}
