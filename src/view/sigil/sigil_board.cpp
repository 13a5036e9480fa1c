/*
 * Builds the cells of a sigil board and answers questions about them. `build` turns a hero's
 * positions into cells, `totals` sums the attributes of the sigils on those cells, and
 * `showTotals` puts the rows on a list. `nearestOpen` finds a cell from where it stands on the
 * screen, so it needs cells that are already arranged. The hero list and its sort order serve the
 * screens that choose whose board to show.
 */
#include "view/sigil/sigil_board.h"

#include "model/attr/combat_attr.h"
#include "model/hero/info_hero.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "ui/layer_config.h"
#include "ui/pop_manager.h"
#include "ui/pop_mask.h"
#include "ui/style.h"
#include "ui/ui_manager.h"
#include "view/common/drop_slot.h"
#include "view/common/tiny_hint.h"
#include "view/hero/frame_hero.h"
#include "view/hero/list_hero_reborn.h"
#include "view/sigil/frame_sigil.h"
#include "view/sigil/sigil_rows.h"

#include <algorithm>
#include <map>
#include <memory>
#include <numbers>

namespace {

constexpr int kLockedFrame = 4;
constexpr double kSmallestShare = 0.2;
constexpr double kRimMargin = 25;
constexpr double kExtraMaskOpacity = 180;
constexpr double kMaskOpacity = 100;
constexpr double kLongPress = 0.3;

/// A press on a hero of the list: how long it has been held, while it is.
struct HeroPress {
    std::optional<double> held;
    HeroRef hero;
    /// The hero's screen opened: the tap that ends the press is the opener's.
    bool opened = false;
};

}

LIST_sigil_attr_total::LIST_sigil_attr_total(const engine::Rect& box)
    : ListOf(box,
             {.cell = "cell_sigil_attr_total", .extent = 30, .topSpace = 5, .bottomSpace = 5, .noEmptyText = true}) {}

// Called before the rows are set, so that they are built from the pop-up's own cell layout and
// height.
void LIST_sigil_attr_total::setPop() {
    constexpr double kPopHeight = 40;
    constexpr double kPopSpace = 15;
    setCellName("cell_sigil_attr_pop");
    setCellSize({cellSize.width, kPopHeight});
    setSpace(kPopSpace, kPopSpace);
}

void LIST_sigil_attr_total::onCellInit(UILayout& ui, const SigilTotal& row, int index) {
    ui.createUbbOnFlag("flag_attr", row.text, {.style = row.style}, true);
    if (!ui.hasComponent("bg")) return;
    const int last = getItemCount();
    // Frame 1 is for the first row, 3 for the last and 2 for those between. A single row is both
    // first and last and takes frame 1.
    ui.component("bg")->setFrame(index == 1 ? 1 : index == last ? 3 : 2);
}

void FRAME_attr_sigil::open(std::vector<SigilTotal> rows) {
    const auto screen = make<FRAME_attr_sigil>(std::move(rows));
    // Just under the pop-up, with the stack's own mask: the shared mask's depth lies over every pop-up.
    screen->backdrop_ = POP_mask::openBackdrop(kExtraMaskOpacity, LayerConfig::sys - 1);
    PopManager::open(screen, {.animType = PopManager::ANIM_TYPE::JUMP, .maskOpacity = kMaskOpacity});
}

void FRAME_attr_sigil::initUI() {
    blockTouches("bg");
    const auto list = createListOnFlag<LIST_sigil_attr_total>("flag_attr");
    list->setPop();
    list->setTapGroup();
    SigilBoard::hintOnTap(*list);
    list->setItems(rows_);
}

void FRAME_attr_sigil::onCleanup() {
    // This darkness was opened apart from the pop-up, so it has to be sent away here. The weak
    // reference may already be empty.
    if (backdrop_) backdrop_.lock()->fadeAway();
    UI_base::onCleanup();
}

namespace SigilBoard {

Ref<LIST_hero_reborn> makeHeroList(UI_base& screen, Callback<void(const HeroRef& hero, int index)> onTap) {
    const auto list = screen.createListOnFlag<LIST_hero_reborn>("flag_list");
    screen.expose("hero_list", list);
    list->setSelectEnabled(false);
    list->setEmptyText(getSrcText("没有可以装备魔纹的冒险者"));
    list->setTapGroup();
    list->useHolder();
    // The handlers below share this one record, and they outlive this function, so it is held by
    // shared pointer.
    const auto press = std::make_shared<HeroPress>();
    list->on(List::kTouch, [press](const ListEvent& touch) {
        // The whole record is replaced, which also clears `opened`. A long press whose tap never
        // came thus cannot swallow the tap of the next press.
        if (touch.state == engine::TouchPhase::Began) {
            *press = {.held = 0, .hero = std::any_cast<HeroRef>(touch.item)};
        } else if (touch.state != engine::TouchPhase::Moved) {
            press->held.reset();
        }
    });
    list->on(List::kScroll, [press](double) { press->held.reset(); });
    // Touch events alone cannot tell that a still finger has been held long enough, so the time is
    // added up frame by frame.
    screen.addEnterFrame("longPress", [press](double seconds) {
        if (!press->held) return;
        *press->held += seconds;
        if (*press->held <= kLongPress) return;
        // Stopping the count before opening makes one press open the screen once, however long it
        // goes on.
        press->held.reset();
        press->opened = true;
        if (press->hero) FRAME_hero::openDetail(press->hero);
    });
    list->addTap([press, onTap = std::move(onTap)](const auto& tap) {
        // Reads the flag and clears it in one step, so just the tap that ends the long press is
        // dropped.
        if (std::exchange(press->opened, false)) return;
        onTap(tap.data, tap.index);
    });
    return list;
}

std::vector<Cell> build(UILayout& screen, std::vector<Cell>& old, const proto::heroInfo& hero, bool isCopy) {
    // The old cells are children of the screen, so clearing the vector alone would leave them
    // drawn under the new ones.
    for (const Cell& cell : old) cell.ui->removeFromParent();
    old.clear();
    const InfoSigil::Board board = InfoSigil::getSigilList(hero, true, isCopy);
    const double positions = CsvParser::getMaxID("sigil_set").value_or(1);
    // The more positions a board has, the smaller its cells: 5 where the highest id is 10 give 1 -
    // 0.5 × 0.2 = 0.9, and a full board gives 0.8. The same scale shrinks the margin to the rim.
    const double scale = 1 - (static_cast<double>(board.positions.size()) / positions) * kSmallestShare;
    const UIFlag& circle = screen.flag("flag_circle");
    const double radius = circle.width / 2 - kRimMargin * scale;

    std::vector<Cell> cells;
    for (const InfoSigil::Position& position : board.positions) {
        Cell cell{.position = position, .ui = UIManager::getUI("cell_sigil")};
        cell.ui->setCascadeOpacity(true);
        screen.addChild(cell.ui, UILayout::kListDepth);
        screen.expose("cell_" + std::to_string(position.csv.id()), cell.ui);
        for (const char* part : {"bg", "selected"}) cell.ui->component(part)->setScale(scale);
        // The flag is shrunk about its centre to match the scaled background: 80 wide at scale 0.9
        // moves in by 4 on each side and becomes 72. This must precede the slot widget, which is
        // laid out on the flag.
        UIFlag& place = cell.ui->flag("flag_slot");
        const double shrink = place.width * (1 - scale) / 2;
        place.x += shrink;
        place.y += shrink;
        place.width -= 2 * shrink;
        place.height -= 2 * shrink;
        cell.ui->hide("selected");
        if (position.locked) {
            cell.ui->component("bg")->setFrame(kLockedFrame);
            // The message is copied into the handler, since `position` belongs to the local
            // `board`.
            cell.ui->button("bg", [message = position.csv.text("unlock_message")] { Alert::open(message); });
        } else {
            cell.ui->component("bg")->setFrame(position.color);
        }
        if (position.info) {
            cell.slot = cell.ui->widgetOnFlag<DropSlot>("flag_slot", "slot_sigil");
            cell.slot->setDrop({DropType::SIGIL, position.info}, {.inDisk = true});
        }
        cells.push_back(cell);
    }
    std::vector<Ref<UILayout>> nodes;
    for (const Cell& cell : cells) nodes.push_back(cell.ui);
    FRAME_sigil::arrange(screen, "flag_circle", nodes, radius);
    // The same cells go to `old` and to the caller, so the next call can take them off the screen.
    old = cells;
    return cells;
}

std::vector<SigilTotal> totals(const std::vector<Cell>& cells, const proto::heroInfo* judge) {
    std::map<std::string, double> sums;
    for (const Cell& cell : cells) {
        // A locked position adds nothing, even if a sigil is recorded there.
        if (cell.position.locked || !cell.position.info) continue;
        for (const AttrValue& part : CombatAttr::getSigilAttr(*cell.position.info, judge).attrs.entries())
            sums[std::string(part.attr.name())] += part.value;
    }
    // The rounding is of the sum, not of each sigil's part.
    std::vector<SigilTotal> rows;
    // The map is sorted by name, so walking the sheet is what gives the rows their order. An
    // attribute that the sheet lacks gets no row.
    for (const Row& row : CsvParser::getCsvRaw("attr")) {
        const auto found = sums.find(row.key());
        if (found == sums.end()) continue;
        const AttrId attr = row.key();
        rows.push_back({.attr = attr, .text = SigilRows::describe(attr, found->second)});
    }
    return rows;
}

// Returns an index into `cells`, or nothing if there are none or all are locked. There is no limit
// on the distance.
std::optional<std::size_t> nearestOpen(const std::vector<Cell>& cells, engine::Vec2 point) {
    std::optional<std::size_t> nearest;
    double best = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].position.locked) continue;
        const engine::Rect box = cells[i].ui->component("bg")->getScreenBox();
        const double dx = box.x + box.width / 2 - point.x;
        const double dy = box.y + box.height / 2 - point.y;
        // The square is enough for comparing: from (0, 0), a centre at (30, 40) gives 2500 and
        // beats one at (60, 0) with 3600.
        const double distance = dx * dx + dy * dy;
        if (!nearest || distance < best) {
            nearest = i;
            best = distance;
        }
    }
    return nearest;
}

/// The team by position first, then quality, level and score downwards, then class and id upwards.
bool heroOrder(const proto::heroInfo& a, const proto::heroInfo& b) {
    // A position of 0 or less means outside the team, so a hero at position 3 precedes any such
    // hero, whatever their qualities.
    const bool aInTeam = a.pos > 0;
    const bool bInTeam = b.pos > 0;
    if (aInTeam != bInTeam) return aInTeam;
    if (aInTeam) return a.pos < b.pos;
    if (a.quality != b.quality) return a.quality > b.quality;
    if (a.level != b.level) return a.level > b.level;
    const auto aScore = InfoHero::getScore(a);
    const auto bScore = InfoHero::getScore(b);
    if (aScore != bScore) return aScore > bScore;
    const int aClass = InfoHero::getJob(a).integer("class");
    const int bClass = InfoHero::getJob(b).integer("class");
    if (aClass != bClass) return aClass < bClass;
    // The id settles what is still equal, so that sorting gives the same order each time.
    return a.id < b.id;
}

void showTotals(UILayout& screen, LIST_sigil_attr_total& list, std::vector<SigilTotal> rows) {
    constexpr double kNoneSize = 22;
    // The notice of an earlier call is removed first, or it would stay behind the new rows.
    screen.removeLabelOnFlag("flag_attr");
    if (rows.empty())
        screen.createLabelOnFlag("flag_attr", getSrcText("还没有镶嵌魔纹"), {.size = kNoneSize, .color = Style::font1});
    // Done last because it moves `rows` away, and done for an empty list too, so that old rows
    // disappear.
    list.setItems(std::move(rows));
}

void hintOnTap(LIST_sigil_attr_total& list) {
    list.addTap([](const LIST_sigil_attr_total::Event& tap) {
        const engine::Rect box = tap.ui->getScreenBox();
        TinyHint::open({box.x + box.width / 2, box.y}, tap.data.text);
    });
}

}
