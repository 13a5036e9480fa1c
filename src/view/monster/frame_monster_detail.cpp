/*
 * Shows one monster in a pop-up, built once in initUI: the figure on its shadow, then the name and
 * the description. What the caller supplies in ShownMonster goes before the monster's table row.
 */
#include "view/monster/frame_monster_detail.h"

#include "runtime/csv_parser.h"
#include "ui/pop_manager.h"
#include "view/common/figures.h"
#include "world/unit/monster.h"

namespace {

constexpr double kFigureScale = 1.75;
/// What a row of buttons would take.
constexpr double kButtonRoom = 87;

}

void FRAME_monster_detail::open(const ShownMonster& monsterInfo, OPEN_TYPE openType, Actions actions) {
    PopManager::open(make<FRAME_monster_detail>(monsterInfo, openType, std::move(actions)));
}

FRAME_monster_detail::FRAME_monster_detail(ShownMonster monsterInfo, OPEN_TYPE openType, Actions actions)
    : UI_base("frame_monster_detail", BIG_TYPE::POP), monsterInfo_(std::move(monsterInfo)), openType_(openType),
      actions_(std::move(actions)) {}

void FRAME_monster_detail::initUI() {
    blockTouches("bg");
    hide("line");
    // Gives the buttons' room to the description. A flag at y 100 with height 200 becomes 13 and
    // 287, so the upper edge stays at 300.
    flag("flag_desc").height += kButtonRoom;
    flag("flag_desc").y -= kButtonRoom;

    // Without a level the figure is that of level 1.
    const auto figure = Figures::monster(monsterInfo_.base_id, monsterInfo_.level.value_or(1));
    const UIFlag& place = flag("flag_unit");
    figure->setScale(kFigureScale);
    Figures::stand(*this, figure, place.center(), figure->getTotalWidth() / Figures::kShadowWidth);

    const Row monster = CsvParser::getCsvData("monster", monsterInfo_.base_id);
    // value_or evaluates its argument regardless, so the row is read even when a name is given.
    createLabelOnFlag("flag_name", monsterInfo_.name.value_or(monster.text("name")));
    createLabelOnFlag("flag_desc", monsterInfo_.desc.value_or(monster.text("desc")), {.wrap = true});
}
