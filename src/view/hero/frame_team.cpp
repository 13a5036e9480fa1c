/*
 * Lets the player rearrange the team by dragging heroes between two lists, and shows the team's
 * scores. A drop never edits the lists: `onPick` turns it into a move handed to `InfoHero`, and
 * the lists are filled again when the hero topic reports a change. Both lists share one pick
 * handler, because the hero's own `pos` tells where the drag began, with 0 for the bench. The
 * score panel subscribes to its topics itself, so a screen that places it has nothing to pass on.
 */
#include "view/hero/frame_team.h"

#include "engine/director.h"
#include "model/dust/info_dust.h"
#include "model/equip/info_equip.h"
#include "model/guide/info_guide.h"
#include "model/hero/info_hero.h"
#include "model/pet/info_pet.h"
#include "model/travel/info_travel.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "ui/alert.h"
#include "view/common/drop_slot.h"
#include "view/common/floating_pop_up.h"
#include "view/hero/frame_hero.h"
#include "view/hero/hero_display.h"

#include <cmath>

namespace {

constexpr int kShownEquips = 4;
constexpr double kEmptySlotOpacity = 100;
constexpr double kPlaceholderScale = 0.5;
constexpr double kSmallScoreBelow = 350;

/// The tutorial has the player replace a hero of the first quality by one of the second.
constexpr int kGuideOldQuality = 1;
constexpr int kGuideNewQuality = 2;

// Serves two purposes: `dropOn` compares it between heroes, and `showEquip` uses it as a frame
// number, so the placeholder's frames must follow the class numbers.
int classOf(const proto::heroInfo& hero) {
    return InfoHero::getJob(hero).integer("class");
}

/// A list of heroes that are dragged by their slots. An absent hero is an empty place.
class DraggableHeroes : public ListOf<HeroRef> {
protected:
    using ListOf::ListOf;

    // An empty place holds a null reference. Refusing to pick it is what lets `onPick` dereference
    // the picked hero without a check.
    bool checkPickable(UILayout&, const Item& hero, engine::Vec2) override { return static_cast<bool>(hero); }
    Ref<engine::Node> getPickNode(UILayout& ui) override { return ui.getMember("flag_slot"); }
    // Only the slot follows the finger, so the rest of the cell is hidden for as long as the drag
    // lasts and shown again afterwards.
    void onCellPicked(UILayout& ui, const Item&, bool picked) override {
        for (const char* tag : {"flag_skill", "flag_name", "flag_score"}) ui.show(tag, !picked);
    }
};

}

class LIST_team_hero final : public DraggableHeroes {
public:
    explicit LIST_team_hero(const engine::Rect& box)
        : DraggableHeroes(box, {.cell = "cell_team_hero", .extent = 150, .cols = 4}) {}

private:
    // The hero is dereferenced unchecked, so this list, unlike the one of positions, must be given
    // no empty entries.
    void onCellInit(UILayout& ui, const Item& hero, int) override {
        HeroDisplay::showSummary(ui, hero);
        ui.replaceLabelOnFlag("flag_score", {InfoHero::getScore(*hero)});
        showMark(ui, "travel", InfoTravel::inTravel(hero->id));
        showMark(ui, "sub", InfoDust::isSub(hero->id));
        // The cell is shared with the defence's pool, which alone shows the stars and the level.
        ui.hide("star");
        ui.hide("flag_level");
    }

    static void showMark(UILayout& ui, const std::string& tag, bool isOn) {
        ui.show(tag, isOn);
        ui.component(tag)->setDepth(UILayout::kLabelDepth);
    }
};

class LIST_team_hero_pos final : public DraggableHeroes {
public:
    explicit LIST_team_hero_pos(const engine::Rect& box)
        : DraggableHeroes(box, {.cell = "cell_team_hero_pos", .extent = 160, .isBounc = false}) {}

private:
    // The list's index is the team position itself: it is the label here and the drop target in
    // `onPick`. `refreshPositions` must therefore fill the list from position 1 without gaps.
    void onCellInit(UILayout& ui, const Item& hero, int pos) override {
        const auto slot = ui.widgetOnFlag<DropSlot>("flag_slot", "slot_05");
        slot->setVisible(static_cast<bool>(hero));
        ui.createLabelOnFlag("flag_pos", pos);
        ui.component("bg")->setFrame(1);
        // Has to run before the return for an empty place, since it is this call that hides the
        // labels, the skill and the equipment there.
        showDetails(ui, hero);
        if (!hero) return;

        slot->setDrop({DropType::HERO, hero}, {.look = SlotMode::Big});
        slot->removeIconOnFlag("flag_skill"); // the cell has a larger one
        slot->hide("skill_border");
        HeroDisplay::showName(ui, *hero);
        ui.replaceLabelOnFlag("flag_score", {InfoHero::getScore(*hero)});
        ui.createIconOnFlag("flag_skill", IconManager::getSkillIcon(InfoHero::getJob(*hero)["skill_id"]),
                            {.fit = SCALE_TYPE::FILL});
        ui.component("skill_mask")->setDepth(UILayout::kLabelDepth + 1);
    }

    // Passing no hero makes the cell look like an empty place while its slot is being dragged.
    // When the drag ends, the details are drawn again from the item, which has stayed in the list.
    void onCellPicked(UILayout& ui, const Item& hero, bool picked) override {
        showDetails(ui, picked ? nullptr : hero);
    }

    void onCellSelected(UILayout& ui, const Item&, bool selected, bool) override {
        ui.component("bg")->setFrame(selected ? 2 : 1);
    }

    /// All but the slot.
    static void showDetails(UILayout& ui, const HeroRef& hero) {
        const bool isShown = static_cast<bool>(hero);
        for (const char* tag : {"flag_skill", "skill_mask", "flag_name", "flag_score"}) ui.show(tag, isShown);
        for (int pos = 1; pos <= kShownEquips; ++pos) showEquip(ui, hero, pos);
    }

    // Covers three states. Without a hero, both slot and placeholder are hidden; with a hero but
    // no piece, the slot is faint at opacity 100 and the placeholder shows; with a piece, the slot
    // is at 255 and the placeholder is hidden.
    static void showEquip(UILayout& ui, const HeroRef& hero, int pos) {
        const EquipRef piece = hero ? InfoEquip::getEquipOnHero(hero->id, pos) : nullptr;
        const auto slot = ui.widgetOnFlag<DropSlot>(fmt::format("flag_equip_{}", pos), "slot_04");
        piece ? slot->setDrop({DropType::EQUIP, piece}) : slot->clearDrop();
        slot->setOpacity(piece ? 255 : kEmptySlotOpacity);
        slot->setVisible(static_cast<bool>(hero));

        const auto placeholder = ui.component(fmt::format("equip_icon_{}", pos));
        placeholder->setVisible(hero && !piece);
        placeholder->setScale(kPlaceholderScale);
        // Only the first equipment place has a picture for each class: a hero of class 3 gets
        // frame 3. The test for a hero comes first because `classOf` needs one.
        if (hero && pos == 1) placeholder->setFrame(classOf(*hero));
    }
};

Ref<FRAME_team> FRAME_team::open() {
    const auto screen = make<FRAME_team>();
    screen->openBeside({});
    return screen;
}

// Sorts from high to low by quality, then level, then score, so quality 3 at level 1 stands before
// quality 2 at level 60. The tuple is built whole for both heroes at each comparison, so the score
// is asked for even where quality already decides.
std::vector<HeroRef> FRAME_team::getHeroList() {
    const auto rank = [](const proto::heroInfo& hero) {
        return std::tuple(*hero.quality, *hero.level, InfoHero::getScore(hero));
    };
    // This call and `buffScoreOver` must enclose the sort, which is where the scores are read. A
    // return added between them would leave the pair open.
    InfoHero::buffScoreStart();
    auto bench =
        InfoHero::getAll([](const proto::heroInfo& hero) { return hero.pos == 0; },
                         [&](const proto::heroInfo& a, const proto::heroInfo& b) { return rank(a) > rank(b); });
    InfoHero::buffScoreOver();
    return bench;
}

void FRAME_team::initUI() {
    coverScreen();
    blockTouches("bg");
    closeButton();
    FRAME_team_score::placeOn(*this, "flag_score");

    bench_ = createListOnFlag<LIST_team_hero>("flag_hero_list");
    bench_->useHolder();
    bench_->setEmptyText(getSrcText("没有更多冒险者了"));
    bench_->setPickable(true, {.oneDirection = true});
    positions_ = createListOnFlag<LIST_team_hero_pos>("flag_pos_list");
    positions_->setPickable(true);

    for (ListOf<HeroRef>* list : std::initializer_list<ListOf<HeroRef>*>{bench_.get(), positions_.get()}) {
        list->setTapGroup();
        list->addPick([this](const auto& pick) { onPick(pick); });
        // A tap on an empty position arrives with null data and is ignored.
        list->addTap([](const auto& tap) {
            if (tap.data) FRAME_hero::open(tap.data);
        });
    }
}

void FRAME_team::subscribe() {
    ManagerInfo::onDataChange(this, InfoHero::kTopic, [this] { refresh(); });
    ManagerInfo::onDataChange(this, InfoEquip::kTopic, [this] { refreshPositions(); });
}

void FRAME_team::refresh() {
    const InfoHero::Count count = InfoHero::count();
    replaceLabelGroupOnFlag("flag_count", {{count.owned, {.color = Style::golden}}, count.max});
    bench_->setItems(getHeroList(), true);
    refreshPositions();
}

void FRAME_team::refreshPositions() {
    std::vector<HeroRef> team;
    // Empty positions are pushed as null rather than skipped. With a maximum of 5 and heroes at 1
    // and 3, the list has five entries, of which the second, fourth and fifth are null; dropping
    // them would shift the hero at 3 to index 2.
    for (int pos = 1; pos <= InfoHero::getTeamMax(); ++pos) team.push_back(InfoHero::getHeroByPos(pos));
    positions_->setItems(std::move(team), true);
}

// The cell is looked up among the positions whichever list the drag came from. While the finger
// moves, the position under it is highlighted; on release the highlight goes first and then the
// drop is handled. A release anywhere outside the positions counts as a drop on the bench, not
// just one over the bench list.
void FRAME_team::onPick(const ListOf<HeroRef>::Event& pick) {
    const auto target = positions_->hitTestCell(pick.point);
    const bool isOver = pick.state == engine::TouchPhase::Ended;
    target && !isOver ? positions_->setSelectedIndex(target->index) : positions_->setUnselected();
    if (isOver) target ? dropOn(*pick.data, target->index) : dropOnBench(*pick.data);
}

// Checks the drop before anything is moved. With `isGuide_` set, an occupied position accepts only
// a hero of the holder's class, and a hero of quality 1 is refused everywhere. The rule that
// protects a holder of quality 2 depends on `InfoGuide::isFin` instead, so it also holds on a
// screen where `setGuide` was not called.
void FRAME_team::dropOn(const proto::heroInfo& hero, int pos) {
    if (hero.pos == pos) return;
    const HeroRef holder = InfoHero::getHeroByPos(pos);
    if (isGuide_ && holder && classOf(*holder) != classOf(hero)) return Alert::open(getSrcText("请替换指定冒险者"));
    const bool bringsOldHero = isGuide_ && hero.quality == kGuideOldQuality;
    const bool removesNewHero = !InfoGuide::isFin() && holder && holder->quality == kGuideNewQuality;
    if (bringsOldHero || removesNewHero) return Alert::open(getSrcText("引导期间无法替换"));

    std::vector<proto::heroMove> queue{{.id = hero.id, .pos = pos}};
    // Two placed heroes swap: one dragged from 2 onto a holder at 4 queues hero to 4 and holder to
    // 2. A hero from the bench has no position to give in exchange, so only its own move is
    // queued, as it is when the target is empty.
    if (hero.pos != 0 && holder) queue.push_back({.id = holder->id, .pos = hero.pos});
    // Reached only once the move is accepted; a refused drop returns earlier and leaves the pick
    // animation alone.
    stopPickAnimations();
    InfoHero::setposQueue(std::move(queue));
}

// A bench hero released outside the positions also ends up here, and the first test makes that a
// no-op. Until the tutorial is finished no hero can be taken off, whether or not `isGuide_` is
// set.
void FRAME_team::dropOnBench(const proto::heroInfo& hero) {
    if (hero.pos == 0) return;
    if (!InfoGuide::isFin()) return Alert::open(getSrcText("引导期间不能撤下冒险者"));
    stopPickAnimations();
    InfoHero::setpos(hero.id, 0);
}

// Stops both lists, since the drag may have started in either.
void FRAME_team::stopPickAnimations() {
    bench_->stopPickAnimation();
    positions_->stopPickAnimation();
}

Ref<FRAME_team_score> FRAME_team_score::placeOn(UILayout& screen, const std::string& flagTag) {
    const engine::Rect place = screen.flag(flagTag);
    // A flag 349 wide gets the small layout, one 350 wide the large one.
    const auto panel = make<FRAME_team_score>(place.width < kSmallScoreBelow);
    // Makes the panel's "bg", rather than its origin, land on the flag's centre. With the centre
    // at (400, 200) and "bg" at (150, 80) inside the panel, the panel goes to (250, 120).
    panel->setPosition(place.center() - panel->component("bg")->getDefaultPosition());
    screen.addChild(panel, kListDepth);
    screen.expose(flagTag, panel);
    return panel;
}

void FRAME_team_score::open() {
    const engine::Size view = engine::Director::viewSize();
    setPosition(engine::Vec2{view.width, view.height} / 2 - component("bg")->getDefaultPosition());
    openFloating(refOf(this));
}

void FRAME_team_score::initUI() {
    blockTouches("bg");
}

void FRAME_team_score::subscribe() {
    ManagerInfo::onDataChange(this, {InfoHero::kTopic, InfoEquip::kTopic, InfoPet::kTopic}, [this] { refresh(); });
}

void FRAME_team_score::refresh() {
    const double petRatio = CsvParser::getConfig("pet_ability_ratio").number();
    createLabelOnFlag("flag_hero_score", InfoHero::getScoreAll());
    createLabelOnFlag("flag_pet_score", InfoPet::getScoreAll());
    createLabelOnFlag("flag_team_score", InfoHero::getTeamScore());
    replaceLabelOnFlag("flag_ratio", {std::floor(petRatio * 100)});
}
