/*
 * Shows a copied team as a ring of panels that the player can drag round, one tab for heroes and,
 * if the team has pets, one for them. `refresh` builds a tab's panels on its first visit, keeps
 * them in `canvases_`, and points `cells_` at the current set, on which `arrange`, `playEntry` and
 * the ring's frame task work. Touches feed `arrangeData_`, and `runRing` advances it each frame
 * and places the panels until it comes to rest. A transparent touch layer lies above the panels
 * and lets touches through until a drag begins. Each panel in turn switches between its own cards
 * with a small tab list.
 */
#include "view/arena/frame_arena_look.h"

#include "engine/action.h"
#include "engine/director.h"
#include "proto/records/pet.h"
#include "runtime/localization.h"
#include "ui/pop_manager.h"
#include "view/arena/arena_show.h"
#include "view/arena/copy_cards.h"

#include <algorithm>

namespace {

constexpr double kLookMaskOpacity = 200;
constexpr int kCanvasDepth = 100;
constexpr int kTouchDepth = 2000;
constexpr int kTabDepth = 2100;
constexpr double kMainTabHeight = 90;
constexpr double kTabSpacing = 5;
/// The ring is laid out for a view of this width, and spreads no further than the widest.
constexpr double kDesignWidth = 960;
// Beyond this width the ring stops spreading: the factor ends at 1136 / 960, about 1.18.
constexpr double kWidestView = 1136;
constexpr double kEntryDrop = 20;
constexpr double kEntryMoveSeconds = 0.2;
constexpr double kEntryFadeSeconds = 0.1;
constexpr double kEntryStagger = 0.05;
constexpr const char* kRingTask = "ring";
constexpr const char* kReleaseTask = "release_touch";

}

// ---- Tabs

LIST_look_tag::LIST_look_tag(const engine::Rect& box, const std::string& cell, double height)
    : ListOf(box,
             {.cell = cell, .extent = height, .topSpace = kTabSpacing, .bottomSpace = kTabSpacing, .isBounc = false}) {
    setSelectEnabled(true);
}

void LIST_look_tag::onCellInit(UILayout& ui, const Item& tag, int) {
    const std::string label = getSrcText(tag.label);
    // Both states carry the same text, so selecting a tab later only has to swap which part is
    // visible.
    for (const char* part : {"selected", "unselected"}) {
        ui.component(part)->addLabel(label);
    }
}

void LIST_look_tag::onCellSelected(UILayout& ui, const Item&, bool selected, bool) {
    ui.show("selected", selected);
    // This class serves two cell layouts, and the arrow is optional in them.
    if (ui.hasComponent("selected_arrow")) ui.show("selected_arrow", selected);
    ui.show("unselected", !selected);
}

// ---- Panels

LookPanel::LookPanel(std::vector<LookTag> tags, std::vector<Ref<UILayout>> cards)
    : UI_base("container_arena_look"), tags_(std::move(tags)), cards_(std::move(cards)) {}

void LookPanel::initUI() {
    // Hidden, but still needed: `hitsPanel` uses its box as the panel's bounds, and `hitsTabs`
    // tests the equally invisible "bg_list".
    component("bg")->setVisible(false);
    const auto strip = component("bg_list");
    strip->setVisible(false);
    strip->toTouchable();
    const auto tabs = createListOnFlag<LIST_look_tag>("flag_tag_list");
    tabs->setTapGroup();
    tabs->setItems(tags_);
    tabs->setSelectedIndex(1);
    tabs->addTap([this](const auto& tap) { showCard(tap.index); });
    const engine::Vec2 place = flag("flag_card").center();
    for (std::size_t n = 0; n < cards_.size(); ++n) {
        const auto& card = cards_[n];
        // Each card is centred by its own size, so cards of different heights share one middle.
        card->setPosition(place.x - card->width / 2, place.y - card->height / 2);
        addChild(card, kListDepth - 1);
        expose("card_" + std::to_string(n + 1), card);
    }
    // Must agree with the tab selected above. Until this call all cards lie visible on top of each
    // other.
    showCard(1);
}

void LookPanel::showCard(int index) {
    // The index counts from 1, so tab 2 shows `cards_[1]`. The tags and cards handed to the
    // constructor therefore have to be in the same order.
    for (std::size_t n = 0; n < cards_.size(); ++n) cards_[n]->setVisible(static_cast<int>(n) + 1 == index);
}

bool LookPanel::hitsTabs(engine::Vec2 screen) const {
    return component("bg_list")->getTouchOver(screen);
}

bool LookPanel::hitsPanel(engine::Vec2 screen) const {
    return component("bg")->getScreenBox().contains(screen);
}

Container_arena_look::Container_arena_look(const HeroRef& heroInfo, const Ref<const TeamCopy>& copy, int index)
    : LookPanel({{"装备"}, {"专长"}}, {make<CELL_arena_look>(heroInfo, CopyCardOf{copy, index}),
                                       make<CELL_hero_peak_look>(heroInfo, CopyCardOf{copy, index})}) {}

Container_arena_look_pet::Container_arena_look_pet(const Ref<const proto::petInfo>& petInfo,
                                                   const Ref<const TeamCopy>& copy, int index)
    : LookPanel({{"装备"}, {"天赋"}}, {make<CELL_arena_look_pet>(petInfo, CopyCardOf{copy, index}),
                                       make<CELL_pet_peak_look>(petInfo, CopyCardOf{copy, index})}) {}

// ---- The view

void FRAME_arena_look::open(const proto::campTeam& team) {
    PopManager::open(make<FRAME_arena_look>(ArenaCopies::decode(team)),
                     {.animType = PopManager::ANIM_TYPE::FADE, .maskOpacity = kLookMaskOpacity});
}

FRAME_arena_look::FRAME_arena_look(ArenaCopy copy)
    : UI_base("frame_arena_look", BIG_TYPE::POP), copy_(std::move(copy)) {}

void FRAME_arena_look::initUI() {
    const auto mask = component("mask");
    mask->setVisible(false);
    mask->toTouchable();

    touchLayer_ = component("touch_bg");
    touchLayer_->setOpacity(0);
    touchLayer_->toTouchable();
    // Touches pass through at first, so a tap still reaches the tabs of the panel below; `runRing`
    // turns this on once a drag begins.
    touchLayer_->setSwallowsTouches(false);
    touchLayer_->setDepth(kTouchDepth);
    touchLayer_->addTouch([this](engine::TouchPhase phase, engine::Vec2 point) { onRingTouch(phase, point); });

    // Over the touch layer, which takes the ring's drags.
    closeButton()->setDepth(kTabDepth);

    tabs_ = createListOnFlag<LIST_look_tag>("flag_tag_list", "cell_look_tag_main", kMainTabHeight);
    tabs_->setDepth(kTabDepth);
    tabs_->setTapGroup();
    std::vector<LookTag> tags{{"角色"}};
    // Without pets the second tab does not exist, so `buildPanels` is not asked for an empty pet
    // ring.
    if (!copy_.team->pet.empty()) tags.push_back({"宠物"});
    tabs_->setItems(tags);
    tabs_->setSelectedIndex(ArenaShow::HEROES);
    tabs_->addTap([this](const auto& tap) {
        // Tapping the current tab does nothing; a refresh would turn the ring back to its start
        // and replay the entry.
        if (tap.index == index_) return;
        index_ = tap.index;
        refresh();
    });
}

void FRAME_arena_look::refresh() {
    // Creates an empty entry on the first visit to a tab. The missing node then marks it as not
    // built, and later visits reuse the panels with the card each was showing.
    Canvas& canvas = canvases_[index_];
    if (!canvas.node) {
        canvas.node = make<engine::Node>();
        canvas.node->setCascadeOpacity(true);
        addChild(canvas.node, kCanvasDepth);
        buildPanels(canvas);
    }
    for (auto& [tab, each] : canvases_) each.node->setVisible(tab == index_);
    cells_ = canvas.panels;
    expose("panel", cells_);

    // A ring still turning from the previous tab must not go on moving the new one. The fresh
    // LookRing likewise drops its old angle and speed.
    removeEnterFrame(kRingTask);
    arrangeData_ = LookRing{};
    arrange(true);
    playEntry();
}

void FRAME_arena_look::buildPanels(Canvas& canvas) {
    const auto add = [&](const Ref<LookPanel>& panel) {
        canvas.node->addChild(panel);
        canvas.panels.push_back(panel);
    };
    if (index_ == ArenaShow::HEROES) {
        int number = 0;
        // The number counts from 1 and becomes the place number shown on the panel's cards.
        for (const HeroRef& hero : copy_.team->hero) add(make<Container_arena_look>(hero, copy_.team, ++number));
        return;
    }
    int number = 0;
    for (const auto& pet : copy_.petsInOrder()) add(make<Container_arena_look_pet>(pet, copy_.team, ++number));
}

void FRAME_arena_look::arrange(bool isFirst) {
    const int count = static_cast<int>(cells_.size());
    const engine::Vec2 centre = flag("flag_cell").center();
    const double spread = std::min(kWidestView, engine::Director::viewSize().width) / kDesignWidth;
    for (int k = 1; k <= count; ++k) {
        const auto& panel = cells_[k - 1];
        const LookRing::Placement placement = arrangeData_.place(k, count);
        // Gives the left edge that puts the scaled panel's middle at its place. With x 100, spread
        // 1, scale 0.5, centre 480 and width 300 it is 50 + 480 - 75 = 455, so the middle lies at
        // 530.
        const double x = placement.x * spread * placement.scale + centre.x - panel->width * placement.scale / 2;
        panel->setScale(placement.scale);
        panel->setPositionX(x);
        // Height is set on the first pass only; the passes during a drag change position across,
        // scale, tint and depth.
        if (isFirst) panel->setPositionY(centre.y - panel->height / 2);
        const double grey = 255 * placement.scale;
        panel->setColor({grey, grey, grey});
        // Larger panels are nearer and cover smaller ones: scale 1 gives depth 1000, scale 0.5
        // gives 500 and a half-dark tint.
        panel->setDepth(static_cast<int>(placement.scale * 1000));
    }
}

void FRAME_arena_look::playEntry() {
    for (std::size_t k = 0; k < cells_.size(); ++k) {
        const auto& panel = cells_[k];
        panel->stopAllActions();
        // The current position is taken as the destination, so `arrange(true)` has to run first.
        // It also resets the height, which keeps an interrupted entry from lowering the panels
        // further each time.
        const engine::Vec2 place = panel->getPosition();
        panel->setPosition(place.x, place.y - kEntryDrop);
        panel->setOpacity(0);
        // Panels follow one another: the third waits 0.1 s and arrives after 0.3 s.
        const double wait = static_cast<double>(k) * kEntryStagger;
        panel->runAction(engine::action::sequence(
            {engine::action::delay(wait),
             engine::action::together({engine::action::moveTo(kEntryMoveSeconds, place, engine::Ease::OutBack),
                                       engine::action::fadeIn(kEntryFadeSeconds)})}));
    }
}

void FRAME_arena_look::onRingTouch(engine::TouchPhase phase, engine::Vec2 point) {
    using engine::TouchPhase;
    const int count = static_cast<int>(cells_.size());
    if (phase == TouchPhase::Began) {
        arrangeData_.press(point.x);
        // An empty ring gets no frame task, as there is nothing to place.
        if (count > 0) addEnterFrame(kRingTask, [this] { runRing(); });
        return;
    }
    if (phase == TouchPhase::Moved) return arrangeData_.move(point.x);
    if (phase != TouchPhase::Ended) return;
    // At least 1 is passed, so the ring is not released with a count of zero.
    arrangeData_.release(std::max(count, 1));
    // A tap beside every panel goes on to the shared mask, which closes the view: closing it here as well would close
    // the screen under it too.
    delayCall(kReleaseTask, [this] { touchLayer_->setSwallowsTouches(false); });
}

void FRAME_arena_look::runRing() {
    // The state before and after the step is compared to catch the one frame in which a press
    // turns into a drag.
    const bool wasDragging = arrangeData_.isDragging();
    const bool moves = arrangeData_.step(static_cast<int>(cells_.size()));
    if (!wasDragging && arrangeData_.isDragging()) {
        // The drag is the ring's own: what lies under the touch layer no longer gets it.
        removeEnterFrame(kReleaseTask);
        touchLayer_->setSwallowsTouches(true);
    }
    arrange(false);
    // The last position has been applied by then, so the task can end; the next press adds it
    // again.
    if (!moves) removeEnterFrame(kRingTask);
}
