/*
 * Builds the row of buttons for the current map and keeps it up to date. The layout's name is
 * chosen before the base class is constructed, and initUI then wires the buttons by asking about
 * the same map, so the two sets of conditions have to agree. In a hub, changes in the model call
 * the refresh methods. These hide closed features, pack the open ones together and pass the
 * resulting left edge to the bard strip. In a home the row stays as laid out and the edge is read
 * from the emoji button.
 */
#include "view/hud/bottom_bar.h"

#include "model/achieve/info_first_achieve.h"
#include "model/arena/info_arena.h"
#include "model/building/info_building.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dust/info_dust.h"
#include "model/guide/info_guide.h"
#include "model/home/info_home.h"
#include "model/item/info_item.h"
#include "model/kanban/info_kanban.h"
#include "model/likes/info_likes.h"
#include "model/maruka/info_maruka.h"
#include "model/naraka/info_naraka.h"
#include "model/params/info_params.h"
#include "model/paygift/info_paygift.h"
#include "model/pet/info_pet.h"
#include "model/tower/info_tower.h"
#include "model/travel/info_travel.h"
#include "model/union/info_union.h"
#include "model/user/info_function.h"
#include "runtime/localization.h"
#include "runtime/looper.h"
#include "runtime/manager_info.h"
#include "runtime/sound.h"
#include "ui/alert.h"
#include "ui/animation.h"
#include "ui/labels.h"
#include "ui/pop_mask.h"
#include "view/common/union_flag.h"
#include "view/hud/frame_main_bard.h"
#include "view/hud/links/bottom_bar_links.h"
#include "view/hud/links/map_screen_links.h"
#include "view/hud/map_kind.h"

namespace {

// The distance between the centres of neighbouring buttons once the row is packed.
constexpr double kButtonStep = 95;
constexpr int kCaptionDepth = 100;
constexpr engine::Rect kUnionFlagBox{0, 17, 81, 81};
constexpr double kDustLift = 12;
constexpr int kWildFeature = 10110;
constexpr int kTeamGuideStep = 1030;
constexpr int kWildGuideStep = 11010;
constexpr double kWildFadeInFrames = 15;
constexpr double kWildFadeOutFrames = 30;

// The name gives both component tags, "bt_" for the button and "redot_" for its dot. The condition
// is a plain function pointer, so a lambda used here cannot capture anything; it is asked again at
// each refresh.
struct NavButton {
    const char* name;
    bool (*isOpen)();
};

/// From the right to the left.
constexpr NavButton kNavButtons[] = {
    {"maruka", InfoGuide::isFin},
    {"pet",
     [] { return InfoBuilding::getBuildingLevel(InfoBuilding::TAG::PET).effective > 0 || !InfoPet::getAll().empty(); }},
    {"team", [] { return true; }},
    {"wild", [] { return static_cast<bool>(InfoFunction::checkFuncOpen(kWildFeature)); }},
    {"paygift", InfoGuide::isFin},
    {"union", [] { return InfoParams::getValue("union") == 1 && InfoUnion::hasUnion(); }},
    {"dust", InfoDust::showNav},
};

void sayGuideComesFirst() {
    Alert::open(getSrcText("请先完成前序引导"));
}

// The button is shown from the start, so the tap itself has to check how far the guide has come.
void onTeam() {
    InfoGuide::isFin() || InfoGuide::isAfter(kTeamGuideStep) ? BottomBarLinks::openTeam() : sayGuideComesFirst();
}

void onWild() {
    const Row step = InfoGuide::getCurrent();
    // An empty row, when the guide has no current step, lets the player through.
    if (step && step.id() < kWildGuideStep) return sayGuideComesFirst();
    Sound::playMusic("overworld");
    // Runs once the first mask is fully opaque, so the change of screen happens out of sight; the
    // second mask then fades away.
    const auto onCovered = [] {
        MapScreenLinks::openWild();
        POP_mask::open(kWildFadeOutFrames, 0);
    };
    POP_mask::open(kWildFadeInFrames, 255, {.onComplete = onCovered});
}

void onPetFeed() {
    InfoParams::getValue("home_pet") == 1 ? BottomBarLinks::openPetFeed() : Alert::open(getSrcText("功能尚未开放"));
}

}

std::string BottomBar::getBottomUiName() {
    if (InfoDungeon::isCamp()) return "frame_dungeon_nav_camp";
    if (InfoDungeon::isHome()) return InfoHome::isSelf() ? "frame_dungeon_nav_home" : "frame_dungeon_nav_visit";
    if (InfoUnion::inMap()) return "frame_dungeon_nav_union";
    // Asked before inDust, so a place that answers to both gets the prepare layout.
    if (InfoDungeon::inDungeonSafe()) return "frame_dungeon_nav_dust_prepare";
    return InfoDungeon::inDust() ? "frame_dungeon_nav_dust" : "frame_dungeon_nav_dungeon";
}

// A peaceful map gets the daily hub and emoji buttons plus those of a hub or a home; any other map
// gets the bag and, in the dust, the team.
void BottomBar::initUI() {
    if (MapKind::isPeaceful()) {
        initMaruka();
        button("bt_emoji", BottomBarLinks::openEmoji);
        return MapKind::isHub() ? initHub() : initHome();
    }
    button("bt_bag", BottomBarLinks::openBag);
    if (InfoDungeon::inDust()) button("bt_dust_team", BottomBarLinks::openDustTeam);
}

void BottomBar::initMaruka() {
    button("bt_maruka", BottomBarLinks::openMaruka);
    ManagerInfo::onDataChange(this,
                              {InfoFirstAchieve::kTopic, InfoLikes::kTopic, InfoTravel::kTopic, InfoArena::kTopic,
                               InfoTower::kTopic, InfoNaraka::kTopic, InfoKanban::kTopic},
                              [this] { refreshMaruka(); });
    // Sets the dot and the count at once, without waiting for the first change of data.
    refreshMaruka();
}

void BottomBar::initHub() {
    button("bt_paygift", BottomBarLinks::openPaygift);
    button("bt_team", onTeam);
    button("bt_pet", BottomBarLinks::openPetTeam);
    button("bt_union", BottomBarLinks::openUnion);
    // Only the camp wires these two, and refreshNavButtons likewise skips buttons that a layout
    // lacks.
    if (InfoDungeon::isCamp()) {
        button("bt_wild", onWild);
        button("bt_dust", BottomBarLinks::openDust);
    }
    refreshPaygift();
    refreshUnion();
    refreshNavButtons();
    ManagerInfo::onDataChange(this, {InfoPaygift::kTopic, InfoGuide::kMainTopic}, [this] { refreshPaygift(); });
    ManagerInfo::onDataChange(this, {InfoUnion::kAnswerTopic, InfoUnion::kTopic}, [this] { refreshUnion(); });
    // These are the topics behind the conditions in kNavButtons and the dressing of the buttons; a
    // new condition needs its topic here, or the row would not follow it.
    ManagerInfo::onDataChange(this,
                              {InfoBuilding::kTopic, InfoItem::kTopic, InfoGuide::kMainTopic, InfoPet::kTopic,
                               InfoDust::kTopic, InfoUnion::kTopic, InfoParams::kTopic},
                              [this] { refreshNavButtons(); });
    if (!InfoDungeon::inDungeonSafe()) return;

    button("bt_pass", BottomBarLinks::openDustPass);
    // The pass and its dot move up together by the height that fitting to the screen has gained.
    const double lift = ScreenFit::of(BIG_TYPE::BOTTOM).gainedHeight;
    for (const char* tag : {"bt_pass", "redot_pass"}) component(tag)->setPos({}, component(tag)->y + lift);
    refreshDustButtons();
    ManagerInfo::onDataChange(
        this, {InfoDust::kTopic, InfoDust::kAchieveTopic, InfoDust::kPassTopic, InfoDust::kAttrManualTopic},
        [this] { refreshDustButtons(); });
}

void BottomBar::raisePass(double rise) {
    if (!hasComponent("bt_pass")) return;
    // How much of the screen one layout unit covers vertically. At 2, a rise of 30 moves the parts
    // by 15. A value of zero or less would spoil the division, hence the return.
    const double unit = toScreen({0, 1}).y - toScreen({0, 0}).y;
    if (unit <= 0) return;
    // Relative to the present place, so repeated calls add up.
    for (const char* tag : {"bt_pass", "redot_pass"}) component(tag)->setPos({}, component(tag)->y + rise / unit);
}

void BottomBar::initHome() {
    // x is the button's centre, so 600 with a width of 80 gives a left edge of 560. It is set
    // before the return because a visited home needs it too.
    bottomX = component("bt_emoji")->x - component("bt_emoji")->width / 2;
    if (!InfoHome::isSelf()) return;
    button("bt_device", BottomBarLinks::openHomeDevices);
    button("bt_manager", BottomBarLinks::openHomeManager);
    button("bt_home_shop", BottomBarLinks::openHomeShop);
    button("bt_pet_feed", onPetFeed);
}

double BottomBar::layoutX(const std::string& tag) {
    // Only the first call for a tag stores a value; later ones return it even after the component
    // has moved. The first call must therefore come before the component is first moved.
    return layoutX_.try_emplace(tag, component(tag)->x).first->second;
}

// Packs the open buttons leftwards from the start, leaving no gap for closed ones. From 900 they
// stand at 900, 805, 710 and so on. Since places are worked out from the stored layout and not
// from the last result, repeated refreshes do not drift.
void BottomBar::refreshNavButtons() {
    if (!buttonStartX) buttonStartX = layoutX("bt_maruka");
    std::string lastButton;
    int openCount = 0;
    for (const auto& [name, isOpen] : kNavButtons) {
        const std::string tag = std::string("bt_") + name;
        if (!hasComponent(tag)) continue;
        // Remembers closed buttons too, as the emoji gap is measured between places in the layout.
        lastButton = tag;
        const double buttonX = layoutX(tag);
        const auto navButton = component(tag);
        navButton->setVisible(isOpen());
        if (!navButton->isVisible()) continue;
        const double x = *buttonStartX - openCount++ * kButtonStep;
        if (const std::string redot = std::string("redot_") + name; hasComponent(redot)) {
            const double redotX = layoutX(redot);
            // The dot keeps its layout offset: with the button laid out at 500 and the dot at 530,
            // a button packed to 805 has its dot at 835.
            component(redot)->setPos(x + redotX - buttonX, {});
        }
        navButton->setPos(x, {});
    }
    // The emoji button keeps the distance that the layout gives it from the last button of the row.
    const double emojiGap = layoutX(lastButton) - layoutX("bt_emoji");
    // With three open buttons from 900 and a gap of 100, this is 900 - 190 - 100 = 610.
    bottomX = *buttonStartX - (openCount - 1) * kButtonStep - emojiGap;
    component("bt_emoji")->setPos(bottomX, {});

    // The dressing reads whether its button is visible, so it has to follow the loop.
    dressUnionButton();
    if (hasComponent("bt_dust")) dressDustButton();
    refreshMaruka();
    // Comes after bottomX is settled, because that is the value passed on.
    refreshBardPosition();
}

void BottomBar::dressUnionButton() {
    const auto guild = component("bt_union");
    auto banner = getComponentByTag<UnionFlag>("union_flag");
    // A closed button loses its flag, and the next refresh that finds it open builds a new one.
    if (!guild->isVisible()) return removeComponentByTag("union_flag");
    if (!banner) {
        // Puts the caption at a depth above the flag that is about to be added over the button.
        guild->resetLabel({}, kCaptionDepth);
        banner = guild->add<UnionFlag>(kUnionFlagBox);
        setComponentToTag("union_flag", banner);
    }
    // Set at each refresh, so a changed icon shows on a flag that already stands.
    banner->setFlag(InfoUnion::getUnionIcon());
}

void BottomBar::dressDustButton() {
    const auto dust = component("bt_dust");
    auto swirl = getComponentByTag<Animation>("ui_dust");
    if (!dust->isVisible()) return removeComponentByTag("ui_dust");
    if (!swirl) {
        dust->resetLabel({}, kCaptionDepth);
        swirl = dust->add<Animation>();
        swirl->load("ui_dust");
        swirl->setLooper(Looper::core());
        swirl->setPosition(dust->width / 2, dust->height / 2 + kDustLift);
        setComponentToTag("ui_dust", swirl);
    }
    // Idle while the dust is about to begin or its area is not ready, opened otherwise.
    swirl->setAction(InfoDust::isAboutToBegin() || !InfoDust::isAreaReady() ? "idle" : "opened");
}

std::vector<engine::Rect> BottomBar::shownBoxes() const {
    std::vector<engine::Rect> boxes;
    for (const auto& [tag, part] : getComponentMap()) {
        // The prefix keeps red dots and other tagged parts out.
        if (tag.starts_with("bt_") && part->isShown()) boxes.push_back(part->getScreenBox());
    }
    for (const Ref<engine::Node>& child : getChildren()) {
        if (child.as<PlacedLabel>() && child->isShown()) boxes.push_back(child->getScreenBox());
    }
    return boxes;
}

void BottomBar::refreshBardPosition() const {
    if (FRAME_main_bard::main_bard) FRAME_main_bard::main_bard->refreshPosition(bottomX);
}

void BottomBar::refreshUnion() {
    show("redot_union", InfoUnion::hasJoinList());
}

void BottomBar::refreshPaygift() {
    hide("redot_paygift");
}

void BottomBar::refreshMaruka() {
    show("redot_maruka", InfoGuide::isFin() && InfoMaruka::countRedot() > 0);
    const auto [done, total] = InfoMaruka::getDailyProgress();
    // No count while the guide is unfinished or when there are no daily tasks to count.
    if (!InfoGuide::isFin() || total == 0) return removeLabelOnFlag("flag_maruka");
    // Progress beyond the total is capped, so 7 of 5 reads as 5 of 5, in the enabled colour.
    replaceLabelOnFlag("flag_maruka", {std::min(done, total), total},
                       done >= total ? LabelStyle{.color = Style::enableColor} : LabelStyle{});
}

void BottomBar::refreshDustButtons() {
    show("redot_pass", BottomBarLinks::hasDustPassReward());
}
