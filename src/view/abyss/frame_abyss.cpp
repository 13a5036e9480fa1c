#include "view/abyss/frame_abyss.h"
#include "model/dungeon/dungeon_abyss.h"

#include "engine/action.h"
#include "engine/director.h"
#include "model/abyss/info_abyss_area.h"
#include "model/abyss/info_abyss_call.h"
#include "model/furnace/info_furnace.h"
#include "model/guide/info_guide.h"
#include "model/item/info_item.h"
#include "model/order/info_order.h"
#include "model/world/info_world.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/shader.h"
#include "ui/alert.h"
#include "ui/clear_place.h"
#include "view/abyss/abyss_entry.h"
#include "view/abyss/frame_abyss_call.h"
#include "view/abyss/frame_area_gift.h"
#include "view/pay/frame_season_guide.h"
#include "view/probup/frame_probup.h"
#include "world/map/map.h"
#include "world/unit/hero.h"
#include "world/unit/npc.h"
#include "world/unit/player.h"
#include "world/unit/team_manager.h"
#include "world/unit/unit.h"

#include <algorithm>
#include <cmath>

namespace {

namespace action = engine::action;
using InfoDungeon::Entrance;

enum AreaKind { kPlain = 0, kWithBoss = 1, kNeo = 2 };

constexpr double kMaskOpacity = 50;
constexpr double kWideExtra = 100;
constexpr double kMapDrop = -96;
/// How close the view comes in on the gate, at most, and how far the party framed beside it keeps from the view's left
/// edge and the panel; how wide a figure is taken to be at least.
constexpr double kGateZoom = 1.4;
/// Beside the cards' badges' column: how far out the view may go at most, and the share of the room beside the column
/// that the gate and the party take, so that the heroes' words find room beside them too.
constexpr double kLeastGateZoom = 0.85;
/// How far out the view may go at most beside a column that holds the offer to open the next area too.
constexpr double kLeastOfferZoom = 0.6;
constexpr double kWordsSlack = 0.8;
constexpr double kPartyMargin = 12;
constexpr double kLeastFigure = 40;
/// The room that a hero's words take over its head, on one line, which the cards' badges leave where they can.
constexpr double kWordsRoom = 56;
constexpr double kFadeSeconds = 0.2;
constexpr double kDimOpacity = 150;
constexpr double kClosedStartOpacity = 100;
constexpr double kLoneNameDrop = 14;
/// A layer's row, and the room above the first and below the last.
constexpr double kLayerExtent = 110;
constexpr double kLayerEnds = 5;
/// What ends with the layer list when it is short: its place, its well and the panel.
constexpr const char* kFitted[] = {"flag_list", "flag_list_boss", "holder_bg", "holder_bg_boss", "bg"};

constexpr int kSafeReturnPerk = 6;
constexpr int kDropBoostPerk = 9;
constexpr double kSecondBadgeDrop = 180;
/// How far the season's badge stands below the month's where they close up, on the screen; and farther than the
/// screen reaches.
constexpr double kClosedBadgeGap = 8;
constexpr double kBadgeReach = 1e5;
constexpr const char* kBadges[] = {"flag_season_guide", "season_guide_2"};

/// The abyss's own types of raised chances: its finds and its encounters.
constexpr int kProbupFinds = 4;
constexpr int kProbupEncounters = 5;

void addBanners(UILayout& screen) {
    FRAME_probup::createOnFlag(screen, "flag_probup", getSrcText("深渊"), {kProbupFinds, kProbupEncounters});
    // The month card's safe returns, and the season card's drop boost below them.
    FRAME_season_guide::addTo(screen, InfoOrder::kMoonID, kSafeReturnPerk);
    const UIFlag& place = screen.flag("flag_season_guide");
    const auto second = make<FRAME_season_guide>(InfoOrder::kSeasonID, kDropBoostPerk);
    screen.addChild(second, UILayout::kLabelDepth);
    second->setPosition(place.x, place.y - kSecondBadgeDrop);
    screen.expose("season_guide_2", second);
    // Over the map, each badge takes no more of it than its lines.
    for (const char* tag : kBadges) {
        if (const auto badge = screen.getMember(tag).as<FRAME_season_guide>()) badge->fitToLines();
    }
}

}

class LIST_abyss final : public ListOf<Entrance> {
public:
    LIST_abyss(const engine::Rect& box, bool isWide)
        : ListOf(box, {.cell = isWide ? "cell_abyss_l" : "cell_abyss",
                       .extent = kLayerExtent,
                       .topSpace = kLayerEnds,
                       .bottomSpace = kLayerEnds,
                       .noEmptyText = true}) {}

private:
    void onCellInit(UILayout& ui, const Entrance& entrance, int index) override {
        ui.createLabelOnFlag("flag_name", entrance.csv.text("name"));
        if (const Row area = CsvParser::getCsvData("abyss_area", entrance.areaID)) {
            ui.replaceLabelOnFlag("flag_area", {area.text("name"), entrance.areaIndex});
        } else {
            ui.removeLabelOnFlag("flag_area");
        }
        const auto frame = ui.component("selected");
        frame->stopAllActions();
        frame->setVisible(index == 1 && !InfoGuide::isFin());
        if (frame->isVisible()) Style::makeShining(frame, {.time = 0.6});
        showMines(ui, entrance.csv);
    }

    static void showMines(UILayout& ui, const Row& abyss) {
        std::vector<Row> mines = InfoDungeon::getAbyssGroup(abyss);
        std::erase_if(mines, [](const Row& row) { return !row.isSet("mine_index"); });
        const bool areMined = std::ranges::all_of(
            mines, [](const Row& row) { return InfoFurnace::getMineRecord(row.integer("mine_index")) > 0; });
        const auto icon = ui.component("mine_icon");
        icon->setVisible(!mines.empty());
        icon->setOpacity(areMined ? 255 : kDimOpacity);
        areMined ? Shader::recover(icon) : Shader::gray(icon);
        ui.replaceLabelOnFlag("label_mine", {}, {.color = areMined ? Style::enableColor : Style::disableColor})
            ->setVisible(!mines.empty());
    }
};

class LIST_abyss_area final : public ListOf<Row> {
public:
    explicit LIST_abyss_area(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_abyss_area", .extent = 220, .topSpace = 5, .bottomSpace = 5}) {}

private:
    void onCellInit(UILayout& ui, const Row& area, int) override {
        const auto [maps, mapsPassed, mines, minesTaken] = InfoDungeon::getAreaInfo(area.id());
        ui.createLabelOnFlag("flag_name", area.text("name"), {.offsetY = maps + mines == 0 ? kLoneNameDrop : 0});
        ui.createIconOnFlag("flag_icon", IconManager::getAbyssAreaIcon(area.id()), {.fit = SCALE_TYPE::SMALL});
        showCount(ui, "map", mapsPassed, maps);
        showCount(ui, "mine", minesTaken, mines);
    }

    static void showCount(UILayout& ui, const std::string& kind, int done, int total) {
        ui.show("icon_" + kind, total > 0);
        ui.replaceLabelOnFlag("flag_" + kind, {done, total},
                              done >= total ? LabelStyle{.color = Style::enableColor} : LabelStyle())
            ->setVisible(total > 0);
    }

    void onCellSelected(UILayout& ui, const Row&, bool selected, bool isInit) override {
        const double opacity = selected ? 255 : kDimOpacity;
        ui.show("selected", selected);
        ui.setCascadeOpacity(true);
        ui.stopAllActions();
        if (isInit) return ui.setOpacity(opacity);
        ui.runAction(action::fadeTo(kFadeSeconds, opacity));
    }
};

void FRAME_abyss::open(const Ref<Unit>& npc) {
    const auto screen = make<FRAME_abyss>(npc);
    screen->frameParty();
    screen->openBeside(npc, kMaskOpacity);
    if (Map::current) Map::current->setPositionOffset("ui_open", screen->mapOffset().x, screen->mapOffset().y);
}

FRAME_abyss::FRAME_abyss(Ref<Unit> npc) : SidePanel("frame_abyss"), npc_(std::move(npc)) {}

void FRAME_abyss::initUI() {
    home_ = getPosition();
    coverScreen("mask1")->setDepth(2 * kLabelDepth);
    hide("mask1");
    for (const char* tag : {"mask", "bg", "bg1"}) blockTouches(tag);
    isWide_ = extraColumns(kWideExtra, 1) > 0;
    if (isWide_) {
        widenLeft({"mask", "bg", "holder_bg", "holder_bg_boss", "flag_list", "flag_list_boss", "flag_boss",
                   "flag_boss_neo", "bg_closed"},
                  kWideExtra);
        moveLeft({"stand_mask"}, kWideExtra / 2);
        moveLeft({"flag_target"}, kWideExtra);
    }
    for (const char* tag : kFitted) {
        const auto place = getFlagByTag(tag);
        fullSizes_[tag] = place ? place->rect() : component(tag)->rect();
    }
    initLists();
    initBossPanels();
    initAreas();

    addBanners(*this);
    gift_ = make<FRAME_area_gift>();
    gift_->setPosition(flag("flag_gift").x, flag("flag_gift").y);
    addChild(gift_, kListDepth);
    expose("giftUI", gift_);
    button("bt_call", [] { FRAME_abyss_call::open(); });
    lettersBesideGift_ = component("bt_call")->rect().x;
    redotBesideGift_ = component("redot_call")->rect().x;
    refreshCallRedot();
    placeColumn();

    const auto& areas = areaList_->items();
    const auto open =
        std::ranges::find_if(areas, [](const Row& area) { return area.id() <= InfoWorld::getAbyssArea(); });
    selectArea(open == areas.end() ? 1 : open - areas.begin() + 1);
    InfoAbyssArea::checkGift(safeFunc([this] { refreshGift(); }));
}

/// The cards' badges stand over the gate's ground, left of the panel.
std::vector<engine::Rect> FRAME_abyss::notesOverTheMap() const {
    std::vector<engine::Rect> notes;
    for (const char* badge : kBadges) {
        const auto layout = getMember(badge).as<UILayout>();
        const auto back = layout ? layout->getComponentByTag<engine::Node>("bg") : nullptr;
        if (back && back->isShown()) notes.push_back(back->getScreenBox());
    }
    return notes;
}

void FRAME_abyss::subscribe() {
    ManagerInfo::onDataChange(this, InfoOrder::kTopic, [this] { refreshGift(); });
    ManagerInfo::onDataChange(this, InfoAbyssCall::kTopic, [this] { refreshCallRedot(); });
}

void FRAME_abyss::refreshCallRedot() {
    show("redot_call", InfoAbyssCall::countRedot() > 0);
}

void FRAME_abyss::initLists() {
    list_ = createListOnFlag<LIST_abyss>("flag_list", isWide_);
    list_->setTapGroup();
    list_->useHolder();
    list_->addTap([this](const auto& tap) { openLayer(tap.data.csv, tap.index); });
    areaList_ = createListOnFlag<LIST_abyss_area>("flag_list_area");
    areaList_->setTapGroup();
    areaList_->setSelectEnabled(true);
    areaList_->addTap([this] { refreshArea(); });
}

void FRAME_abyss::initAreas() {
    const auto [areas, reached, opened] = InfoDungeon::getAreaList();
    areaList_->setItems(areas);
    const Row next = opened < reached ? CsvParser::findCsvData("abyss_area", opened + 1) : Row();
    if (next && InfoItem::getNum(next.integer("open_item")) > 0) showOpening(next);
}

void FRAME_abyss::selectArea(int position) {
    if (!areaList_->items().empty()) areaList_->setSelectedIndex(position);
    refreshArea();
}

/// A single area needs no tabs: the rest takes their room.
void FRAME_abyss::placeColumn() {
    const bool hasColumn = InfoDungeon::getAreaList().opened > 1;
    show("bg1", hasColumn);
    areaList_->setVisible(hasColumn);
    const double shift = hasColumn ? 0 : component("bg1")->rect().right() - component("bg")->rect().right();
    setPosition(home_.x + shift * getBigScale(), home_.y);
    columnShift_ = shift;
    gift_->setPositionX(flag("flag_gift").x - shift);
}

/// The letters stand in the top row at the view's left beside the gift, and take its place while there is none, as
/// the gift keeps to the left when the rest moves to the middle.
void FRAME_abyss::placeLetters() {
    const double aside = gift_->isVisible() ? 0 : lettersBesideGift_ - flag("flag_gift").x;
    component("bt_call")->setPos(lettersBesideGift_ - columnShift_ - aside, {});
    component("redot_call")->setPos(redotBesideGift_ - columnShift_ - aside, {});
}

double FRAME_abyss::focusX() const {
    return (component("bg")->x + getPosition().x - home_.x) / 2 + partyShift_;
}

/// The view closes in on the gate with the party beside it: the gate, the party's figures and its plate, as they stand
/// now, come to the middle of the room left of the panel, and the view comes in less where they would not fit there.
/// Where the cards' badges show, they take a column of their own at the view's left, wherever the party stands and
/// beside the offer to open the next area too, where the view, going out a little further than the camp's at most,
/// shows the gate and the party whole beside it.
void FRAME_abyss::frameParty() {
    const Ref<Map> map = Map::current.lock();
    const auto across = gateAndParty();
    if (!across || !map || map->viewZoom <= 0) return;
    const auto [whole, gate] = *across;
    const double room = 2 * (focusX() - partyShift_) - 2 * kPartyMargin;
    // Beside the offer to open the next area the room is short, and the view does not come in.
    const bool hasOffer = openUI_ && openUI_->getParent();
    const double perWidth = map->viewZoom / std::max(1.0, whole.width);
    const double column = badgeColumn();
    const double least = hasOffer ? kLeastOfferZoom : kLeastGateZoom;
    column_ = column > 0 && perWidth * (room - column) >= least ? column : 0;
    zoom_ = std::clamp(perWidth * (room - column_) * (column_ > 0 ? kWordsSlack : 1.0), column_ > 0 ? least : 1.0,
                       hasOffer ? 1.0 : kGateZoom);
    partyShift_ = -(whole.center().x - gate.center().x) * zoom_ / map->viewZoom;
}

/// The cards' badges stand in a column of their own at the view's left, beside the gate and the party, with the offer
/// to open the next area where it shows: the width that the column takes, and none while no badge shows. The odds'
/// chip keeps its own place along the top, and moves off the gate by itself: counted in the column, it widened it
/// until the gate and a party beside its left face did not fit beside it at 960 px, and the badges lay over the arch.
double FRAME_abyss::badgeColumn() const {
    double widest = 0;
    for (const char* badge : kBadges) {
        const auto layout = getMember(badge).as<UILayout>();
        const auto back = layout ? layout->getComponentByTag<engine::Node>("bg") : nullptr;
        if (layout && layout->isVisible() && back && back->isVisible())
            widest = std::max(widest, back->getScreenBox().width);
    }
    if (widest <= 0) return 0;
    if (const auto offer = openUI_ && openUI_->getParent() ? openUI_->getComponentByTag<engine::Node>("bg") : nullptr)
        widest = std::max(widest, offer->getScreenBox().width);
    return widest + 2 * kPartyMargin;
}

/// Once the view has come in, the gate and the party slide as little as brings them whole into the room beside the
/// panel, where they fit in it, or to its middle.
void FRAME_abyss::onFocused() {
    const Ref<Map> map = Map::current.lock();
    const auto across = gateAndParty();
    if (!across || !map) return;
    const engine::Rect whole = across->first;
    const double least = kPartyMargin + column_;
    const double most = 2 * (focusX() - partyShift_) - kPartyMargin;
    const double shift = whole.width > most - least ? (least + most) / 2 - whole.center().x
                         : whole.x < least          ? least - whole.x
                         : whole.right() > most     ? most - whole.right()
                                                    : 0.0;
    if (std::abs(shift) >= 1) {
        // At once: the map runs one slide of its offsets at a time, and one of its own would stop another still
        // running.
        partyShift_ += shift;
        map->setPositionOffset("ui_open", mapOffset().x, mapOffset().y);
    }
    placeBoost();
    placeOffer();
}

namespace {

/// The moves of a box that leave every kept box clear, inside the view and left of `most`, the least first: beside any
/// of them, and above or below a figure, the first `figures` of them.
std::vector<engine::Vec2> clearMoves(const engine::Rect& both, const std::vector<engine::Rect>& kept,
                                     std::size_t figures, double most) {
    const double top = engine::Director::viewSize().height - kPartyMargin;
    std::vector<double> across{0};
    std::vector<double> up{0};
    for (std::size_t one = 0; one < kept.size(); ++one) {
        const engine::Rect& box = kept[one];
        across.push_back(box.right() + kPartyMargin - both.x);
        across.push_back(box.x - kPartyMargin - both.right());
        if (one < figures) {
            up.push_back(box.top() + kPartyMargin - both.y);
            up.push_back(box.y - kPartyMargin - both.top());
        }
    }
    std::vector<engine::Vec2> moves;
    for (const double x : across) {
        for (const double y : up) {
            const engine::Rect moved{both.x + x, both.y + y, both.width, both.height};
            if (moved.y < kPartyMargin || moved.x < kPartyMargin || moved.right() > most || moved.top() > top) continue;
            if (std::ranges::any_of(kept, [&](const engine::Rect& one) { return ClearPlace::overlaps(moved, one); }))
                continue;
            moves.push_back({x, y});
        }
    }
    std::ranges::stable_sort(moves, {}, [](const engine::Vec2& move) { return std::hypot(move.x, move.y); });
    return moves;
}

std::optional<engine::Vec2> leastClearMove(const engine::Rect& both, const std::vector<engine::Rect>& kept,
                                           std::size_t figures, double most) {
    const std::vector<engine::Vec2> moves = clearMoves(both, kept, figures, most);
    return moves.empty() ? std::nullopt : std::optional{moves.front()};
}

}

/// What the badges and the offer leave in sight over the map: the party's figures and the characters near, then the
/// player's plate where asked, the gift, the odds and the letters; and the room for the heroes' words over their heads.
FRAME_abyss::InSight FRAME_abyss::inSight(const Ref<Map>& map, bool withPlate) {
    InSight sight;
    for (const Ref<Hero>& hero : TeamManager::getTeam()) {
        const auto figure = hero && hero->map.lock() == map ? hero->figureWherever(kLeastFigure) : std::nullopt;
        if (!figure) continue;
        sight.kept.push_back(*figure);
        sight.heads.push_back({figure->x, figure->top(), figure->width, kWordsRoom});
    }
    for (const Ref<Npc>& character : Npc::all()) {
        if (character->npcType != Npc::TYPE::NPC || character->map.lock() != map || character->data.isSet("building"))
            continue;
        if (const auto figure = character->figureWithMarks(kLeastFigure)) sight.kept.push_back(*figure);
    }
    sight.figures = sight.kept.size();
    if (const Ref<Player> player = Player::current.lock();
        withPlate && player && player->titleLabel && player->titleLabel->isShown())
        sight.kept.push_back(player->titleLabel->getScreenBox());
    for (const char* tag : {"giftUI", "probup"}) {
        const auto part = getMember(tag);
        if (part && part->isShown()) sight.kept.push_back(part->getScreenBox());
    }
    if (const auto letters = component("bt_call"); letters && letters->isShown())
        sight.kept.push_back(letters->getScreenBox());
    return sight;
}

namespace {

struct Badge {
    Ref<UILayout> layout;
    Ref<engine::Node> back;
};

/// The box on the screen that the badges take together.
engine::Rect boxOfAll(const std::vector<Badge>& badges) {
    engine::Rect both = badges.front().back->getScreenBox();
    for (const Badge& badge : badges) {
        const engine::Rect box = badge.back->getScreenBox();
        const double left = std::min(both.x, box.x), bottom = std::min(both.y, box.y);
        both = engine::Rect{left, bottom, std::max(both.right(), box.right()) - left,
                            std::max(both.top(), box.top()) - bottom};
    }
    return both;
}

/// Where the season's badge may stand below the month's, in its parent: as the layout sets them apart, then closed up
/// under it. None unless both show.
std::vector<engine::Vec2> arrangementsOf(const std::vector<Badge>& badges) {
    if (badges.size() < 2) return {};
    const Badge& season = badges[1];
    const engine::Vec2 laidOut = badges[0].layout->getPosition() - engine::Vec2{0, kSecondBadgeDrop};
    season.layout->setPosition(laidOut);
    const double rise = badges[0].back->getScreenBox().y - kClosedBadgeGap - season.back->getScreenBox().top();
    if (rise <= 0) return {laidOut};
    const Ref<engine::Node> parent = season.layout->getParent();
    const engine::Vec2 from = season.layout->toScreen({});
    return {laidOut, laidOut + parent->toLocal(from + engine::Vec2{0, rise}) - parent->toLocal(from)};
}

/// Moves a node by that much on the screen.
void moveOnScreen(engine::Node& node, engine::Vec2 move) {
    const Ref<engine::Node> parent = node.getParent();
    const engine::Vec2 from = node.toScreen({});
    node.setPosition(node.getPosition() + parent->toLocal(from + move) - parent->toLocal(from));
}

/// The month's badge and the season's below it, each on its own, as little as leaves clear what is kept, the first
/// `figures` of it figures: the month's first, then the season's anywhere below it. Tells whether they found a place.
bool placeApart(const std::vector<Badge>& badges, const std::vector<engine::Rect>& kept, std::size_t figures,
                double most) {
    const engine::Rect month = badges[0].back->getScreenBox();
    const engine::Rect season = badges[1].back->getScreenBox();
    for (const engine::Vec2& move : clearMoves(month, kept, figures, most)) {
        const engine::Rect moved{month.x + move.x, month.y + move.y, month.width, month.height};
        // All that stands level with the month's badge or above it is the season's to keep off, as a figure.
        std::vector<engine::Rect> keptToo{{-kBadgeReach, moved.y - kClosedBadgeGap, 2 * kBadgeReach, kBadgeReach}};
        keptToo.push_back(moved);
        std::ranges::copy(kept, std::back_inserter(keptToo));
        if (const auto under = leastClearMove(season, keptToo, figures + 2, most)) {
            moveOnScreen(*badges[0].layout, move);
            moveOnScreen(*badges[1].layout, *under);
            return true;
        }
    }
    return false;
}

/// What the badges keep in sight, the first `figures` of it figures; and the same with the room for the heroes' words
/// over their heads, its first `wordsFigures` taken as figures.
struct Keeping {
    const std::vector<engine::Rect>& kept;
    const std::vector<engine::Rect>& withWords;
    std::size_t figures;
    std::size_t wordsFigures;
};

/// The badges together, as the layout sets them apart and then closed up, and then each on its own, first leaving the
/// room for the words, then without it; or, where `wordsFirst`, each on its own with that room before together without
/// it. Where none leaves what is kept clear, the season's badge is back where it stood. Tells whether they found one.
bool placeAmong(const std::vector<Badge>& badges, const Keeping& keeping, double most, bool wordsFirst) {
    const std::optional<engine::Vec2> before =
        badges.size() > 1 ? std::optional(badges[1].layout->getPosition()) : std::nullopt;
    const std::vector<engine::Vec2> arrangements = arrangementsOf(badges);
    const std::size_t ways = std::max<std::size_t>(1, arrangements.size());
    const auto together = [&](bool withRoomForWords) {
        for (std::size_t tried = 0; tried < ways; ++tried) {
            if (!arrangements.empty()) badges[1].layout->setPosition(arrangements[tried]);
            const auto best = withRoomForWords
                                  ? leastClearMove(boxOfAll(badges), keeping.withWords, keeping.wordsFigures, most)
                                  : leastClearMove(boxOfAll(badges), keeping.kept, keeping.figures, most);
            if (!best) continue;
            for (const Badge& badge : badges) moveOnScreen(*badge.layout, *best);
            return true;
        }
        return false;
    };
    const auto apart = [&](bool withRoomForWords) {
        return before && (withRoomForWords ? placeApart(badges, keeping.withWords, keeping.wordsFigures, most)
                                           : placeApart(badges, keeping.kept, keeping.figures, most));
    };
    if (wordsFirst ? together(true) || apart(true) || together(false) || apart(false)
                   : together(true) || together(false) || apart(true) || apart(false))
        return true;
    if (before) badges[1].layout->setPosition(*before);
    return false;
}

}

/// The cards' badges move together, as little as leaves the gate as it is drawn, the party and the characters near in
/// sight, and a line of the heroes' words over their heads where a place leaves that too: across the room beside the
/// panel, and up as far as the top row of the screen or down below a party that stands high, as behind the gate. Where
/// the layout's gap between them leaves no such place, the season's badge closes up under the month's; where that
/// leaves none either, each takes a place of its own, the season's below the month's. Where no place leaves the gate
/// too, the party and the characters come first; where no place does, they keep where they stand. Tells whether they
/// found a clear place.
bool FRAME_abyss::placeBadges() {
    return placeBadges(true) || placeBadges(false);
}

/// As above, keeping the gate in sight too where asked.
bool FRAME_abyss::placeBadges(bool keepsGate) {
    const Ref<Map> map = Map::current.lock();
    if (!map) return true;
    std::vector<Badge> badges;
    for (const char* tag : kBadges) {
        const auto layout = getMember(tag).as<UILayout>();
        const auto back = layout ? layout->getComponentByTag<engine::Node>("bg") : nullptr;
        if (back && back->isShown()) badges.push_back({layout, back});
    }
    if (badges.empty()) return true;
    auto [kept, heads, figures] = inSight(map, false);
    // The gate as it is drawn, its crystal with it: the badges may stand above or below it, as by a figure.
    if (const auto gate = keepsGate ? gateDrawn() : std::nullopt) {
        kept.insert(kept.begin(), *gate);
        ++figures;
    }
    // Beside the offer to open the next area, the room is short: the badges may stand above or below anything kept.
    const auto offer = openUI_ && openUI_->getParent() ? openUI_->getComponentByTag<engine::Node>("bg") : nullptr;
    if (offer && offer->isShown()) {
        kept.push_back(offer->getScreenBox());
        figures = kept.size();
    }
    const double most = component("bg")->getScreenBox().x - kPartyMargin;
    // The room over the heroes' heads counts as their figures do, where a place leaves it too. Beside their column,
    // the room beside the panel is short for words, which reach across to the view's edge in two lines: that room
    // stands over each head, from beside its face up. With one line kept, the narrower Chinese badges stood over the
    // archer's head, and his words went aside past the warrior's.
    const bool inColumn = column_ > 0 && keepsGate;
    if (inColumn) {
        for (engine::Rect& head : heads) head = {0, head.y - kWordsRoom, head.right(), 3 * kWordsRoom};
    }
    std::vector<engine::Rect> withWords = heads;
    std::ranges::copy(kept, std::back_inserter(withWords));
    const engine::Vec2 monthBefore = badges[0].layout->getPosition();
    // Where the framing left them a column at the view's left, they search from there.
    if (inColumn) moveOnScreen(*badges[0].layout, {kPartyMargin - badges[0].back->getScreenBox().x, 0});
    if (placeAmong(badges, {kept, withWords, figures, figures + heads.size()}, most, inColumn)) return true;
    badges[0].layout->setPosition(monthBefore);
    return false;
}

/// The chip of the raised chances keeps the layout's place at the view's top left unless that lies on the gate that
/// the view has come in on, as its crystal rises into the top row: then it moves as little as leaves the gate, the
/// party, the characters near and the rest of the top row in sight, left of the panel; where no place does, it keeps
/// the layout's.
void FRAME_abyss::placeBoost() {
    const Ref<Map> map = Map::current.lock();
    const auto chip = getMember("probup");
    const auto across = gateAndParty();
    if (!map || !chip || !across) return;
    if (boostHome_) chip->setPosition(*boostHome_);
    boostHome_ = chip->getPosition();
    const engine::Rect box = chip->getScreenBox();
    const bool wasShown = chip->isVisible();
    chip->setVisible(false);
    const InSight sight = inSight(map, true);
    chip->setVisible(wasShown);
    const engine::Rect gate = gateDrawn().value_or(across->second);
    std::vector<engine::Rect> kept{gate};
    std::ranges::copy(sight.kept, std::back_inserter(kept));
    if (!ClearPlace::overlaps(box, gate)) return;
    const double most = component("bg")->getScreenBox().x - kPartyMargin;
    if (const auto move = leastClearMove(box, kept, sight.figures + 1, most)) moveOnScreen(*chip, *move);
}

/// The offer to open the next area moves as little as leaves the gate as it is drawn, the party, its plate, the
/// characters near and the parts of the top row in sight, and a line of the heroes' words over their heads where a
/// place leaves that too, inside the room beside the panel, at the first such place that leaves a clear place for the
/// cards' badges too, off the gate where one does. Where no place leaves the gate, the rest comes first; where none
/// does, the offer keeps the layout's place, at the foot of that room. Without the offer, the badges alone find theirs.
void FRAME_abyss::placeOffer() {
    const Ref<Map> map = Map::current.lock();
    const auto back = openUI_ && openUI_->getParent() ? openUI_->getComponentByTag<engine::Node>("bg") : nullptr;
    if (!map || !back || !back->isShown()) {
        placeBadges();
        return;
    }
    const InSight sight = inSight(map, true);
    std::vector<engine::Rect> kept = sight.kept;
    std::vector<engine::Vec2> moves;
    if (const auto gate = gateDrawn()) {
        kept.push_back(*gate);
        moves = offerMoves(back->getScreenBox(), kept, sight.heads);
        kept.pop_back();
    }
    std::ranges::copy(offerMoves(back->getScreenBox(), kept, sight.heads), std::back_inserter(moves));
    const Ref<engine::Node> parent = openUI_->getParent();
    const engine::Vec2 home = openUI_->getPosition();
    const engine::Vec2 from = openUI_->toScreen({});
    for (const bool keepsGate : {true, false}) {
        for (const engine::Vec2& move : moves) {
            openUI_->setPosition(home + parent->toLocal(from + move) - parent->toLocal(from));
            if (placeBadges(keepsGate)) return;
        }
    }
    openUI_->setPosition(home);
    placeBadges();
}

/// The moves of the offer's box that leave `kept` clear, and the room for words over `heads` too, those first; each
/// kept box may be passed above or below, inside the room beside the panel.
std::vector<engine::Vec2> FRAME_abyss::offerMoves(const engine::Rect& box, const std::vector<engine::Rect>& kept,
                                                  const std::vector<engine::Rect>& heads) const {
    const double most = component("bg")->getScreenBox().x - kPartyMargin;
    std::vector<engine::Rect> withWords = heads;
    std::ranges::copy(kept, std::back_inserter(withWords));
    std::vector<engine::Vec2> moves = clearMoves(box, withWords, withWords.size(), most);
    std::ranges::copy(clearMoves(box, kept, kept.size(), most), std::back_inserter(moves));
    return moves;
}

/// The box that the gate is drawn in on the screen, with the crystal that rises over its arch from behind it, which is
/// seen as part of it; absent while it is out of sight.
std::optional<engine::Rect> FRAME_abyss::gateDrawn() const {
    if (!npc_ || !Map::current) return std::nullopt;
    const auto npc = npc_.as<Npc>();
    return npc ? npc->buildingOnScreen() : npc_->drawnOnScreen();
}

/// The screen boxes of the gate and its party together, the party's plate with them, and of the gate alone; absent
/// while the gate is out of sight.
std::optional<std::pair<engine::Rect, engine::Rect>> FRAME_abyss::gateAndParty() const {
    const Ref<Map> map = Map::current.lock();
    const auto gate = npc_ && map ? npc_->figureOnScreen(kLeastFigure) : std::nullopt;
    if (!gate) return std::nullopt;
    engine::Rect whole = *gate;
    const auto widen = [&whole](const engine::Rect& box) {
        const double left = std::min(whole.x, box.x);
        whole = {left, whole.y, std::max(whole.right(), box.right()) - left, whole.height};
    };
    if (const auto drawn = gateDrawn()) widen(*drawn);
    for (const Ref<Hero>& hero : TeamManager::getTeam()) {
        const auto figure = hero && hero->map.lock() == map ? hero->figureWherever(kLeastFigure) : std::nullopt;
        if (figure) widen(*figure);
    }
    if (const Ref<Player> player = Player::current.lock();
        player && player->map.lock() == map && player->titleLabel && player->titleLabel->isShown())
        widen(player->titleLabel->getScreenBox());
    return std::pair{whole, *gate};
}

engine::Vec2 FRAME_abyss::mapOffset() const {
    return {focusX() - engine::Director::viewSize().width / 2, kMapDrop};
}

void FRAME_abyss::showOpenedArea() {
    placeColumn();
    initAreas();
    selectArea(1);
}

void FRAME_abyss::refreshArea() {
    refreshGift();
    for (const char* tag : {"holder_bg", "holder_bg_boss", "bg_closed", "stand_mask"}) hide(tag);
    for (const auto& part : std::initializer_list<Ref<Node>>{list_, bossUI_, neoUI_}) part->setVisible(false);
    removeClippingOnFlag("stand_mask");
    endListAbove(0);
    const std::optional<Row> area = areaList_->getSelectedItem();
    if (area) area->id() <= InfoWorld::getAbyssArea() ? showLayers(*area) : showClosed(*area);
}

void FRAME_abyss::showLayers(const Row& area) {
    const auto [entrances, boss, akasa] = InfoDungeon::getEntranceList(area.id());
    const int kind = area.integer("is_boss");
    if (kind != kPlain) bossInfo_ = {area, boss, akasa};
    if (kind == kNeo) return showNeo();
    show(kind == kWithBoss ? "holder_bg_boss" : "holder_bg");
    list_->setVisible(true);
    // Beside the column of areas the panel keeps the column's height.
    const double rows = static_cast<double>(entrances.size()) * kLayerExtent + 2 * kLayerEnds;
    const double room = flag(kind == kWithBoss ? "flag_list_boss" : "flag_list").height;
    if (!component("bg1")->isVisible()) endListAbove(std::max(0.0, room - rows));
    list_->setRect(flag(kind == kWithBoss ? "flag_list_boss" : "flag_list"));
    list_->setItems(entrances);
    if (kind == kWithBoss) showBoss();
}

/// A short list of layers ends below its last row, and the panel with it, so that no empty well is left under it.
void FRAME_abyss::endListAbove(double cut) {
    for (const char* tag : kFitted) {
        const engine::Rect& full = fullSizes_.at(tag);
        if (const auto place = getFlagByTag(tag)) {
            place->y = full.y + cut;
            place->height = full.height - cut;
        } else {
            component(tag)->setPos(full.x, full.y + cut);
            component(tag)->setSize(full.width, full.height - cut);
        }
    }
}

void FRAME_abyss::showClosed(const Row& area) {
    show("bg_closed");
    if (!area.isSet("stand")) return;
    const auto stand =
        createClippingOnFlag("stand_mask", "area_closed", area.text("stand"), component("stand_mask")->getDepth())
            .inner;
    Shader::gray(stand);
    stand->setOpacity(kClosedStartOpacity);
    stand->runAction(action::fadeTo(kFadeSeconds, kDimOpacity));
}

void FRAME_abyss::refreshGift() {
    const std::optional<Row> area = areaList_->getSelectedItem();
    area ? gift_->setGift(area->id()) : gift_->clearGift();
    placeLetters();
}

void FRAME_abyss::openLayer(const Row& abyss, int position) {
    if (!InfoGuide::isFin() && position != 1) return Alert::open(getSrcText("请先完成引导"));
    if (isBossShut(abyss)) return Alert::open(getSrcText("未达到boss层级"));
    FRAME_abyss_prepare::open(abyss);
}

bool FRAME_abyss::isBossShut(const Row& abyss) {
    return InfoDungeon::isBossLayer(abyss) && !InfoDungeon::isBossOpen(abyss);
}
