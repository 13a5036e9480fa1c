/*
 * Fills flags and widgets that the arena's screens have in common, and turns stored teams into
 * heroes to show. The functions keep no state of their own and write to the layout they are given.
 * showDivision, showHeroSlots and showArea also clear what an earlier call left when there is
 * nothing to show, so a screen can call them again with new data. A stored team goes from JSON
 * text through decodeSnapshot and snapshotOf to showHeroSlots.
 */
#include "view/arena/arena_show.h"

#include "base/json.h"
#include "base/wire/record.h"
#include "model/arena/arena_copy.h"
#include "model/arena/info_arena.h"
#include "model/world/info_world.h"
#include "proto/records/hero.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "ui/pop_msg.h"
#include "ui/style.h"
#include "view/common/drop_slot.h"

#include <algorithm>

namespace ArenaShow {
namespace {

constexpr int kTeamSlots = 3;
/// Of 255: an empty hero slot is only a shadow.
constexpr double kEmptySlotOpacity = 100;

}

void showDivision(UILayout& ui, const Row& division, const DivisionFlags& flags) {
    if (!division) {
        ui.removeLabelOnFlag(flags.name);
        ui.removeIconOnFlag(flags.icon);
        ui.removeIconOnFlag(flags.star);
        return;
    }
    ui.createLabelOnFlag(flags.name, division.text("name"));
    ui.createIconOnFlag(flags.icon, IconManager::getArenaDivisionIcon(division.id()), {.fit = SCALE_TYPE::SMALL});
    ui.createIconOnFlag(flags.star, IconManager::getArenaDivisionStar(division.id()), {.fit = SCALE_TYPE::SMALL});
}

Snapshot decodeSnapshot(std::string_view json) {
    const std::optional<Value> decoded = Json::tryDecode(json);
    // Text that is not JSON and JSON that is not an object end alike: no heroes and a score of 0.
    return decoded ? snapshotOf(*decoded) : Snapshot{};
}

Snapshot snapshotOf(const Value& decoded) {
    Snapshot snapshot;
    if (!decoded.isObject()) return snapshot;
    snapshot.score = decoded["score"].integer(0);
    for (const Value& hero : decoded["hero"].items()) {
        // The limit counts the heroes that were read, not the entries seen: of four entries with
        // an unreadable second one, the first, third and fourth are shown.
        if (std::ssize(snapshot.heroes) == kTeamSlots) break;
        // A hero that does not read as a record is left out, and the others still show.
        if (auto read = ArenaCopies::heroOfSummary(hero)) snapshot.heroes.push_back(make<proto::heroInfo>(*read));
    }
    return snapshot;
}

void showHeroSlots(UILayout& ui, const std::vector<HeroRef>& heroes) {
    for (int position = 1; position <= kTeamSlots; ++position) {
        const auto slot = ui.widgetOnFlag<DropSlot>("slot_" + std::to_string(position), "slot_01");
        // Positions count from 1, the vector from 0. With two heroes, position 3 takes the other
        // branch and loses any hero from an earlier call.
        if (position <= std::ssize(heroes)) {
            slot->setDrop({DropType::HERO, heroes[position - 1]});
            slot->setOpacity(255);
        } else {
            slot->clearDrop();
            slot->setOpacity(kEmptySlotOpacity);
        }
    }
}

std::string sideName(int type, std::int64_t id, const std::string& name) {
    if (type != InfoArena::kRobot) return name;
    return Localization::getRobotName(id).value_or(name);
}

void showArea(UILayout& ui, int area) {
    if (area == 0) {
        ui.removeLabelOnFlag("flag_area");
        ui.hide("hint");
        return;
    }
    const InfoWorld::AreaDesc desc = InfoWorld::getArenaAreaDesc(area);
    ui.createLabelOnFlag("flag_area", desc.name, {.noLocal = true});
    ui.show("hint");
    // The callback holds its own copy of the hint, because desc is gone by the time of a tap.
    ui.button("hint", [hint = desc.hint] { POP_msg::open(hint, {.align = Style::left}); });
}

void showSeasonBattle(UILayout& ui, const std::string& flag) {
    const int least = static_cast<int>(config("arena_season_reward_min"));
    // Fights beyond the least are not shown: with a least of 5, 7 fights read 5 and 5 in the
    // normal style, while 3 read as a faint 3 and 5.
    const int fought = std::min(InfoArena::getSeasonBattle(), least);
    const LabelStyle faint{.color = Style::colorDisabled};
    ui.replaceLabelGroupOnFlag(flag, {GroupPiece(std::to_string(fought), fought < least ? faint : LabelStyle{}),
                                      GroupPiece(std::to_string(least))});
}

double config(std::string_view key) {
    return CsvParser::getConfig(key).number();
}

}
