/*
 * Moves a hero on to its next job, along a skill branch that the player picks. setHero puts the
 * present hero beside a copy that already has the next job, and figures, score and attributes are
 * drawn from the two. The choice lives in selectedEnc_, shown by markers that also blink as a hint
 * when confirm is pressed without one. After the reply confirm plays the effect, refills the list
 * and selects the same hero again in its new state.
 */
#include "view/hero/frame_hero_transfer.h"

#include "model/attr/combat_attr.h"
#include "model/guide/info_guide.h"
#include "model/item/info_item.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "view/common/drop_slot.h"
#include "view/common/item_lists.h"
#include "view/hero/frame_skill_detail.h"
#include "view/hero/hero_display.h"
#include "view/hero/hero_screen_common.h"
#include "view/hero/list_hero_transfer.h"
#include "view/hero/list_skill_reborn.h"
#include "world/unit/hero.h"

using HeroScreen::numbered;

namespace {

constexpr double kTransferFigureScale = 1.6;
constexpr double kTransferStarPitch = 20;
constexpr int kLeastTutorialQuality = 2;
constexpr const char* kHintTask = "encHint";
// Four blinks of six frames make the hint last 24 frames.
constexpr int kHintBlinks = 4;
constexpr int kBlinkFrames = 6;

bool hasNextJob(const proto::heroInfo& hero) {
    return InfoHero::getJob(hero).isSet("next_job");
}

int nextJobOf(const proto::heroInfo& hero) {
    return InfoHero::getJob(hero).integer("next_job");
}

}

void FRAME_hero_transfer::open(const Ref<ClipOnMap>& npc) {
    make<FRAME_hero_transfer>(npc)->openBeside(npc);
}

// Heroes with a next job get key 1, the others 0. The first of the result decides what initUI
// shows.
std::vector<HeroRef> FRAME_hero_transfer::getHeroReady() {
    return heroesInOrder({}, [](const proto::heroInfo& hero) { return hasNextJob(hero) ? 1 : 0; });
}

FRAME_hero_transfer::FRAME_hero_transfer(Ref<ClipOnMap> npc)
    : VeteranRosterScreen("frame_hero_transfer", std::move(npc)) {}

FRAME_hero_transfer::~FRAME_hero_transfer() = default;

void FRAME_hero_transfer::initUI() {
    closeButton();
    const auto list = createListOnFlag<LIST_hero_transfer>("flag_list");
    // Marks the heroes that can move on now: there is a next job and the present one is at its
    // cap.
    list->setMarkFunc(
        [](const proto::heroInfo& hero) { return hasNextJob(hero) && LIST_hero_transfer::isAtJobCap(hero); });
    list->addTap([this](const auto& tap) { onHeroTap(tap.data); });
    // Gives the base class its list and side panel, which the lines below rely on.
    initPanels(list, "没有可以转职的冒险者", "frame_hero_transfer_side");
    materials_ = side_->createListOnFlag<CostList>("flag_cost");
    side_->button("confirm_pb", [this] { confirm(); });
    for (int branch = 1; branch <= SkillBranch::kCount; ++branch) initBranch(branch);

    const auto heroes = getHeroReady();
    list_->setItems(heroes);
    if (!heroes.empty()) setHero(heroes.front());
    locked_ = heroes.empty() || !hasNextJob(*heroes.front());
    side_->setVisible(!locked_);
}

void FRAME_hero_transfer::initBranch(int branch) {
    side_->tapArea(numbered("enc_bg_", branch), [this, branch] {
        // A true special hero has its branch set by setHero, so taps must not change it.
        if (InfoHero::isTrueSp(*heroInfo_)) return;
        selectedEnc_ = branch;
        refreshEncSelect();
    });
    side_->button(numbered("skill_bg_", branch), [this, branch] {
        if (!hasNextJob(*heroInfo_)) return;
        // Shows the skill that the branch would bring in the next job, not one the hero has.
        FRAME_skill_detail::open(SkillBranch::skillOf(*heroInfo_, nextJobOf(*heroInfo_), branch), heroInfo_);
    });
}

void FRAME_hero_transfer::onHeroTap(const HeroRef& hero) {
    // A refused tap keeps the former hero in heroInfo_; locked_ then stops confirm from
    // transferring it.
    locked_ = !hasNextJob(*hero);
    if (locked_) {
        Alert::open(getSrcText("已达到最高职阶"));
    } else {
        setHero(hero);
    }
    switchEffect(!locked_);
}

void FRAME_hero_transfer::setHero(const HeroRef& hero) {
    heroInfo_ = hero;
    selectCellOf(hero);
    showJob(figure_, hero, "");
    // Reached when the hero just transferred has arrived at its last job. There is nothing to
    // compare, so the stars of the next job are cleared and the rest is left undrawn.
    if (!hasNextJob(*hero)) {
        UIUtil::createStar(*side_, "star_next", 0, {});
        return switchEffect(false);
    }
    // A copy, so that changing base_id does not alter the real hero.
    const auto preview = make<proto::heroInfo>(*hero);
    preview->base_id = nextJobOf(*hero);
    showJob(nextFigure_, preview, "_next");

    HeroDisplay::showName(*side_, *hero);
    HeroDisplay::showJobLine(*side_, *hero);
    LIST_hero_transfer::showLevel(*side_, *hero);
    compareAttributes(*preview);

    const bool isSpecial = InfoHero::isTrueSp(*hero);
    SkillBranch::show(*side_, *hero, preview->base_id);
    side_->show("label_title", !isSpecial);
    side_->show("label_title_sp", isSpecial);
    // Special heroes start with branch 1 chosen. The others start with none, which makes confirm
    // ask for a choice.
    selectedEnc_ = isSpecial ? std::optional(1) : std::nullopt;
    refreshEncSelect();
    // The materials are listed in the row of the job to come, while refreshPermit reads the permit
    // from the present job.
    materials_->setItems(itemCounts(InfoHero::getJob(*preview), "mat_id_", "mat_num_"));
    refreshPermit();
}

/// The figure, its stars and its score, on the places whose tags end in `suffix`.
void FRAME_hero_transfer::showJob(Ref<Hero>& figure, const HeroRef& hero, const std::string& suffix) {
    UIUtil::createStar(*side_, "star" + suffix, jobLevelOf(*hero) + 1,
                       {.dx = kTransferStarPitch, .align = Style::center});
    // Each figure is made once and then dressed anew for every hero; the caller's member keeps it.
    if (!figure) {
        figure = HeroDisplay::createFigure(*side_, kTransferFigureScale, "flag_unit" + suffix);
        figure->setAngle(engine::toRadians(90));
    }
    HeroDisplay::dress(*figure, hero);
    side_->replaceLabelOnFlag("flag_score" + suffix, {InfoHero::getScore(*hero)});
}

// Reads the present values from heroInfo_, so setHero must have set it before.
void FRAME_hero_transfer::compareAttributes(const proto::heroInfo& preview) {
    const AttrSet now = HeroDisplay::attributesOf(*heroInfo_, {});
    const AttrSet next = HeroDisplay::attributesOf(preview, {});
    HeroDisplay::showAttributes(*side_, *heroInfo_, now);
    for (int number = 1; const std::string_view attr : CombatAttr::attrs) {
        std::vector<GroupPiece> pieces{GroupPiece(next[attr])};
        // Only a gain is spelled out: 120 to 135 shows "135 (+15)", while an equal or lower value
        // stands alone.
        if (next[attr] > now[attr]) {
            pieces.emplace_back("(+" + LabelText(next[attr] - now[attr]).text + ")", LabelStyle{.color = Style::green});
        }
        side_->createLabelGroupOnFlag(numbered("flag_attr_next_", number++), pieces);
    }
}

void FRAME_hero_transfer::refreshPermit() {
    const Row job = InfoHero::getJob(*heroInfo_);
    const bool isNeeded = job.isSet("permit_item");
    // The panel is made at the first hero that needs a permit and kept after that, so it has to be
    // hidden for a hero that needs none.
    if (permit_) permit_->setVisible(isNeeded);
    if (!isNeeded) return;
    if (!permit_) permit_ = side_->createUIOnFlag("flag_permit", "frame_hero_transfer_permit");

    const int item = job.integer("permit_item");
    const auto slot = permit_->widgetOnFlag<DropSlot>("flag_slot");
    slot->setDrop({DropType::ITEM, ItemCount{item, 1}});
    slot->setDetailEnabled(true);
    const bool isHeld = InfoItem::getNum(item) > 0;
    permit_->show("label_held", isHeld);
    permit_->show("label_missing", !isHeld);
}

// An empty value equals no branch number, so it turns all the markers off.
void FRAME_hero_transfer::showMarker(std::optional<int> branch) {
    for (int each = 1; each <= SkillBranch::kCount; ++each) side_->show(numbered("enc_select_", each), branch == each);
}

void FRAME_hero_transfer::refreshEncSelect() {
    showMarker(selectedEnc_);
    // Also ends a running hint, whose next frame would overwrite the markers.
    removeEnterFrame(kHintTask);
}

void FRAME_hero_transfer::startEncHint() {
    // The counter is shared through a pointer because the captures of this lambda are constant.
    addEnterFrame(kHintTask, [this, frame = std::make_shared<int>()](double) {
        const int blink = (*frame)++ / kBlinkFrames;
        if (blink == kHintBlinks) return refreshEncSelect();
        // With two branches the marker goes 1, 2, 1, 2, changing every six frames. At frame 24
        // blink reaches 4, and refreshEncSelect restores the real choice and removes the task.
        showMarker(blink % SkillBranch::kCount + 1);
    });
}

void FRAME_hero_transfer::confirm() {
    if (locked_) return;
    // Until the guide is finished, heroes below the least quality are refused.
    if (!InfoGuide::isFin() && heroInfo_->quality < kLeastTutorialQuality) {
        return Alert::open(getSrcText("引导期间不能转职该品质的冒险者"));
    }
    if (!selectedEnc_) {
        startEncHint();
        return Alert::open(getSrcText("选择一个转职方向"));
    }
    // Keeps the hero as it was, since the effect needs the old state after the transfer has gone
    // through.
    const HeroRef preInfo = make<proto::heroInfo>(*heroInfo_);
    InfoHero::transfer(preInfo->id, *selectedEnc_, safeFunc([this, preInfo] {
                           transferEffect(preInfo);
                           list_->setItems(getHeroReady());
                           setHero(InfoHero::getHero(preInfo->id));
                       }));
}

// Pairs the copy from before with the hero as it now stands, so it must run after the transfer has
// succeeded.
void FRAME_hero_transfer::transferEffect(const HeroRef& preInfo) {
    celebrate({.hero = preInfo, .becomes = InfoHero::getHero(preInfo->id), .toast = "转职成功"});
}
