// The rings of the buildings that a party needs between its runs.
#include "model/abyss/info_abyss_gift.h"
#include "model/building/info_building.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dust/info_dust.h"
#include "model/guide/info_guide.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/kanban/info_kanban.h"
#include "model/naraka/info_naraka.h"
#include "model/user/info_user.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/ta_helper.h"
#include "ui/alert.h"
#include "view/abyss/frame_abyss.h"
#include "view/abyss/frame_abyss_gift.h"
#include "view/common/head_slot.h"
#include "view/forge/frame_equip_enhance.h"
#include "view/forge/frame_equip_gem.h"
#include "view/forge/frame_equip_reform.h"
#include "view/forge/frame_gem_compose.h"
#include "view/forge/frame_illusion.h"
#include "view/forge/frame_suit.h"
#include "view/hero/frame_hero_exchange.h"
#include "view/hero/frame_hero_reborn.h"
#include "view/hero/frame_hero_transfer.h"
#include "view/hero/frame_hero_wash.h"
#include "view/item/frame_item_detail.h"
#include "view/kanban/frame_kanban.h"
#include "view/mirror/frame_mirror.h"
#include "view/modao/frame_modao.h"
#include "view/naraka/frame_naraka.h"
#include "view/reclaim/frame_reclaim.h"
#include "view/ring/ring_parts.h"
#include "view/shop/frame_any_shop.h"
#include "view/shop/frame_big_shop.h"
#include "view/shop/frame_market.h"
#include "view/shop/frame_merchant.h"
#include "view/shop/frame_sell.h"
#include "view/tavern/frame_tavern.h"
#include "view/user/frame_user_head.h"
#include "view/warehouse/frame_ware.h"

namespace Rings {
namespace {

/// Rows of "function_open".
namespace Feature {
// kGems gates two buttons of the forge ring, 4 and 6, so a change to that one row moves both.
enum : int {
    kForgePlugIns = 10010,
    kGems = 10020,
    kReform = 10030,
    kMirror = 10040,
    kMonoPlugIns = 10050,
    kTavernPlugIns = 10060,
    kSell = 10080,
    kAbyssGift = 10100,
    kStorageLevels = 10110,
    kReborn = 10140,
    kWash = 10141,
    kLevelSwap = 10142,
    kIllusion = 10150,
    kSuits = 10180,
    kNaraka = 10190,
};
}

/// Whether the tutorial's next step is somewhere else than at the abyss.
bool isGuidedElsewhere() {
    constexpr int kPointsAtAbyss = 1;
    // A finished tutorial gives an empty row, which tests false, so the answer is then no and the
    // abyss can be entered. An unfinished tutorial without a current step ends the same way.
    const Row step = InfoGuide::isFin() ? Row() : InfoGuide::getCurrent();
    return step && step.integer("point_type") != kPointsAtAbyss;
}

// Redraws the gift's button whenever its topic fires. If the feature is not offered, it stops
// before it touches the bar or the red dot.
void refreshGift(const Ring& ring, int index) {
    if (!offerFeature(ring, index, Feature::kAbyssGift)) return;
    const auto progress = InfoAbyssGift::getProgress();
    // Both halves count: a full bar with a reward count of 0 takes the HIGH colour, while a full
    // bar with a count of 1 keeps the PROGRESS colour.
    const bool isDue = progress.isFull() && InfoAbyssGift::getRewardCount() == 0;
    UILayout& face = ring->face(index);
    // The cast makes this a floating division: 30 points of 40 fill 0.75 of the bar. The cap holds
    // 50 of 40 at 1.0.
    face.setBarProgressByTag("progress", std::min(1.0, static_cast<double>(progress.points) / progress.max));
    face.setBarColorByTag("progress", isDue ? COLOR::HIGH : COLOR::PROGRESS);
    face.show("redot", InfoAbyssGift::countRedot() > 0);
}

/// The tutorial keeps the veterans' lodge shut until its lesson. A hero who is ready for it passes the step that waits
/// for one.
bool admitsToVeterans() {
    // This is a test with a side effect: asking it can move the tutorial on. It does so at step
    // 7040 when at least one hero of the team has quality 2 and level 20 or more; one such hero is
    // enough, and the others are not looked at.
    constexpr int kTrainingStep = 7040;
    constexpr int kLessonStep = 8010;
    if (InfoGuide::isFin()) return true;
    const auto isReady = [](const HeroRef& hero) { return hero->quality == 2 && hero->level >= 20; };
    Row step = InfoGuide::getCurrent();
    if (step && step.id() == kTrainingStep && std::ranges::any_of(InfoHero::getTeam(), isReady)) {
        InfoGuide::skipStep(kTrainingStep);
        // Read again, because the test below has to judge the step that is current after the skip,
        // not 7040, which would be refused.
        step = InfoGuide::getCurrent();
    }
    // Step ids are compared by size, so 7040 is refused while 8010 and higher ones pass. Having no
    // current step also passes.
    return !step || step.id() >= kLessonStep;
}

// Puts the lesson's test in front of an action. The test runs at each tap and not when the ring is
// built, so a ring that is already open starts to admit the player as soon as a hero becomes
// ready.
Action afterVeteransLesson(Action action) {
    return [action = std::move(action)] {
        if (!admitsToVeterans()) return Alert::open(getSrcText("请先完成前序引导"));
        action();
    };
}

// The list of ready heroes is used only to refuse with a message when it is empty; the screen
// itself gets just the building.
void openWash(Owner npc) {
    if (FRAME_hero_wash::getHeroReady().empty()) return Alert::open(getSrcText("只能洗练红色冒险者"));
    FRAME_hero_wash::open(npc);
}

}

Ring NAV_abyss(Owner npc) {
    const Ring ring = openRing(npc, "nav_abyss");
    ring->setAction(1, [npc] {
        // Asked at the tap, so the answer follows a tutorial that moves on while the ring is open.
        if (isGuidedElsewhere()) return Alert::open(getSrcText("请先完成营地内的引导"));
        FRAME_abyss::open(npc);
    });
    offerFeature(ring, 2, Feature::kMirror);
    ring->setAction(2, [npc] { FRAME_mirror::open(npc); });
    // Made before refreshGift is registered below, since that function sets the fill and the
    // colour by this tag and does not create the bar.
    ring->face(3).createBarByTag("progress", COLOR::HIGH, true);
    ring->follow({InfoAbyssGift::kTopic}, [ring] { refreshGift(ring, 3); });
    ring->setAction(3, [npc] { FRAME_abyss_gift::open(npc); });
    showIfOpen(ring, 4, Feature::kNaraka);
    ring->setAction(4, [npc] { FRAME_naraka::open(npc); });
    return ring;
}

// The ring of a building site: button 1 builds and carries the cost as its text, button 2 shows
// the permit item where the site names one.
Ring NAV_build(Owner npc) {
    const int tag = npc->data.integer("building0");
    const int permit = InfoBuilding::getBuildingData(tag, 0).current.integer("permit_item");
    const Ring ring = openRing(npc, "nav_build");
    ring->setAction(1, [tag] {
        if (InfoGuide::buildingLvupLock(tag)) return Alert::open(getSrcText("引导期间无法建造该建筑"));
        // renewRing goes along as the callback, so the ring is not renewed here at the tap itself.
        InfoBuilding::levelup(tag, renewRing);
    });
    // What the building is and what it takes, before the tap spends it.
    const Row site = InfoBuilding::getBuildingData(tag, 0).current;
    const std::vector<ItemCount> cost = InfoBuilding::getMaterials(site);
    // A site without materials gets no text at all, rather than a heading with nothing below it.
    if (!cost.empty()) {
        std::string text = site.text("name") + "\n" + getSrcText("建造消耗");
        for (const ItemCount& item : cost) {
            // Each material adds a line with the number needed and, in brackets, the number held:
            // needing 3 with 12 in hand ends in "×3 (12)". The held number is read while the ring
            // is being built, so this text changes only when the ring is built again.
            text += fmt::format("\n{} ×{} ({})", CsvParser::getCsvData("item", item.base_id).text("name"), item.num,
                                InfoItem::getNum(item.base_id));
        }
        ring->addButtonInfo(1, text);
    }
    // A permit_item of 0 means that the site needs none. The button is then hidden, and the early
    // return keeps item 0 from being looked up and drawn.
    ring->setButtonVisible(2, permit != 0);
    if (permit == 0) return ring;
    showItem(ring->face(2), permit);
    // One permit in hand is enough for the READY colour. The tap below opens the item's details in
    // either colour.
    ring->face(2).component("progress")->setColor(InfoItem::getNum(permit) > 0 ? COLOR::READY : COLOR::DISABLE);
    ring->setAction(2, [permit] { FRAME_item_detail::open({permit, 1}); });
    return ring;
}

Ring NAV_forge(Owner npc) {
    const Ring ring = openRing(npc, "nav_forge");
    ring->setAction(1, withSound(npc, [npc] { FRAME_equip_enhance::open(npc); }));
    ring->setBuildingLvupIndex(2);
    offerPlugIns(ring, 3, Feature::kForgePlugIns);
    offerFeature(ring, 4, Feature::kGems);
    ring->setAction(4, withSound(npc, [npc] { FRAME_equip_gem::open(npc); }));
    offerFeature(ring, 5, Feature::kReform);
    ring->setAction(5, withSound(npc, [npc] { FRAME_equip_reform::open(npc); }));
    // Composing hangs on the same feature as the gem button 4, so the two follow one row, though
    // through different helpers.
    showIfOpen(ring, 6, Feature::kGems);
    ring->setAction(6, withSound(npc, [npc] { FRAME_gem_compose::open(npc); }));
    offerFeature(ring, 7, Feature::kIllusion);
    ring->setAction(7, withSound(npc, [npc] { FRAME_illusion::open(npc); }));
    offerFeature(ring, 8, Feature::kSuits);
    ring->setAction(8, withSound(npc, [npc] { FRAME_suit::open(npc); }));
    return ring;
}

Ring NAV_kanban(Owner npc) {
    constexpr int kAnalyticsStep = 12700;
    const Ring ring = openRing(npc, "nav_kanban");
    // The counting function itself is passed, not its result, so that the count can be taken anew
    // when the topic fires.
    followRedot(ring, 1, {InfoKanban::kTopic}, InfoKanban::countRedot);
    const auto openBoard = [npc] {
        TaHelper::taGuideDetail(kAnalyticsStep);
        FRAME_kanban::open(npc);
    };
    ring->setAction(1, withSound(npc, openBoard));
    return ring;
}

Ring NAV_market(Owner npc) {
    constexpr int kForCoins = 1;
    // The action in the braces belongs to button 1, which is why the numbering below goes on with
    // 2.
    const Ring ring = openRing(npc, "nav_market", {[npc] { FRAME_market::open(npc, kForCoins); }});
    offerFeature(ring, 2, Feature::kSell);
    ring->setAction(2, [npc] {
        if (!InfoGuide::isFin()) return Alert::open(getSrcText("引导期间该功能无法使用"));
        FRAME_sell::open(npc);
    });
    // Visibility is settled when the ring is built. The action asks again, because the preparation
    // can end while the ring stays open; the tap then does nothing.
    ring->setButtonVisible(3, InfoDungeon::inDustPrepare());
    ring->setAction(3, [npc] {
        if (!InfoDungeon::inDustPrepare()) return;
        FRAME_big_shop::open(InfoDust::shop(), nullptr);
    });
    return ring;
}

Ring NAV_merchant(Owner npc, int shopType) {
    return openRing(npc, "nav_merchant", {[=] { FRAME_merchant::open(npc, shopType); }});
}

Ring NAV_mono(Owner npc) {
    const Ring ring = openRing(npc, "nav_mono");
    ring->setAction(1, withSound(npc, [npc] { FRAME_modao::open(npc); }));
    ring->setBuildingLvupIndex(2);
    offerPlugIns(ring, 3, Feature::kMonoPlugIns);
    // The head is drawn from a topic's handler, so a new icon or frame chosen through button 4 can
    // show without building the ring again.
    ring->follow({InfoUser::kTopic}, [ring] {
        const auto [icon, frame] = InfoUser::getHead();
        ring->face(4).widgetOnFlag<HeadSlot>("flag_slot")->setHead({icon, frame});
    });
    ring->setAction(4, withSound(npc, [] { FRAME_user_head::open(); }));
    return ring;
}

Ring NAV_reclaim(Owner npc) {
    const Ring ring = openRing(npc, "nav_reclaim");
    ring->setAction(1, [npc] { FRAME_reclaim::openFor(npc); });
    // Buttons 2 and 3 share one screen and differ only in the shop they pass. The shop is fetched
    // at the tap, not when the ring is built.
    ring->setAction(2, [npc] { FRAME_any_shop::open(InfoAbyssGift::shop(), npc); });
    ring->setAction(3, [npc] { FRAME_any_shop::open(InfoNaraka::shop(), npc); });
    return ring;
}

Ring NAV_storage(Owner npc) {
    const Ring ring = openRing(npc, "nav_storage", {FRAME_ware::open});
    // Button 2 becomes the level-up button only if the feature is offered; the forge, the mono and
    // the tavern wire theirs without asking.
    if (offerFeature(ring, 2, Feature::kStorageLevels)) ring->setBuildingLvupIndex(2);
    return ring;
}

Ring NAV_tavern(Owner npc) {
    const Ring ring = openRing(npc, "nav_tavern", {withSound(npc, [npc] { FRAME_tavern::open(npc); })});
    ring->setBuildingLvupIndex(2);
    offerPlugIns(ring, 3, Feature::kTavernPlugIns);
    return ring;
}

// All four actions pass through afterVeteransLesson, whatever showIfOpen decides about buttons 2
// to 4. An action added here needs the same wrapper, or it would work before the lesson.
Ring NAV_veteran(Owner npc) {
    const Ring ring = openRing(npc, "nav_veteran");
    ring->setAction(1, afterVeteransLesson([npc] { FRAME_hero_transfer::open(npc); }));
    showIfOpen(ring, 2, Feature::kReborn);
    ring->setAction(2, afterVeteransLesson([npc] { FRAME_hero_reborn::open(npc); }));
    showIfOpen(ring, 3, Feature::kWash);
    ring->setAction(3, afterVeteransLesson([npc] { openWash(npc); }));
    showIfOpen(ring, 4, Feature::kLevelSwap);
    ring->setAction(4, afterVeteransLesson([npc] { FRAME_hero_exchange::open(npc); }));
    return ring;
}

}
