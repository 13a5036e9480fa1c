/*
 * Lists the chapters of a special hero's story, opens one to read, and claims its reward. List
 * cells and the chapter pop-up both take their state from InfoHeroSp, by story id, and their star
 * count from the same table row. In the pop-up, initUI draws what never changes, while refresh
 * sets the opacity and buttons that depend on progress. A claim does not touch the screen itself:
 * the data topic that subscribe listens to brings the refresh. A smaller pop-up shows a hero's
 * name and description.
 */
#include "view/hero/frame_hero_story.h"

#include "model/hero/info_hero.h"
#include "model/hero/info_hero_sp.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/text_area.h"
#include "view/common/drop_slot.h"
#include "view/common/item_lists.h"
#include "view/common/pop_reward.h"

namespace {

// The width for which the cell is laid out; anything beyond it counts as extra.
constexpr double kCellWidth = 200;
/// The extra width from which a cell has room for the rewards.
constexpr double kRoomForRewards = 200;
constexpr double kRewardGap = 10;
constexpr double kClaimedOpacity = 150;
constexpr double kStarPitch = 18;
constexpr double kStoryTextSpace = 10;

// Attached to a cell, so that a redraw can remove its old slots and a tap can find the current
// ones.
struct RewardSlots {
    std::vector<Ref<DropSlot>> slots;
};

// Job level 0 is shown as one star.
int starsOf(const Row& story) {
    return story.integer("job_level") + 1;
}

std::vector<ItemCount> rewardsOf(const Row& story) {
    return itemCounts(story, "reward_id_", "reward_num_");
}

// Reckons from the original sizes and places, so that repeated calls on one cell do not widen it
// further.
void widenCell(UILayout& ui, double extra) {
    for (const char* tag : {"bg", "bg_fin", "lock"})
        ui.component(tag)->setSize(ui.component(tag)->originalWidth + extra, {});
    ui.component("redot")->setPos(ui.component("redot")->originalX + extra, {});
    ui.flag("flag_reward").x = ui.flag("flag_reward").originalX + extra;
    // The name takes at most 100 of the extra width: 60 extra gives it 60, 300 extra gives it 100.
    ui.flag("flag_name").width = ui.flag("flag_name").originalWidth + std::min(extra, kRoomForRewards / 2);
}

// Also serves to clear a cell, when called with no rewards.
void showRewards(UILayout& ui, const std::vector<ItemCount>& rewards, bool isClaimed) {
    auto& slots = ui.attachment<RewardSlots>().slots;
    for (const auto& slot : std::exchange(slots, {})) slot->removeFromParent();
    const engine::Rect place = ui.flag("flag_reward");
    const double side = place.height;
    // Lines the slots up to the right, with the last one on the flag. Three rewards of side 60
    // start at 140 left of it, then 70, then 0.
    double x = place.x - (std::ssize(rewards) - 1) * (side + kRewardGap);
    for (const ItemCount& reward : rewards) {
        const auto slot = slots.emplace_back(make<DropSlot>(engine::Rect{x, place.y, side, side}));
        slot->setDrop({DropType::ITEM, reward});
        slot->setOpacity(isClaimed ? kClaimedOpacity : 255);
        ui.addChild(slot, UILayout::kListDepth);
        x += side + kRewardGap;
    }
}

}

LIST_hero_story::LIST_hero_story(const engine::Rect& box)
    : ListOf(box, {.cell = "cell_herosp_story", .extent = 110, .topSpace = 5, .bottomSpace = 5}) {}

// The tap is taken to screen space and then into the cell's own space, where the slots were
// placed.
Ref<DropSlot> LIST_hero_story::slotAt(const Event& tap) const {
    const engine::Vec2 point = tap.ui->toLocal(toScreen(tap.point));
    for (const auto& slot : tap.ui->attachment<RewardSlots>().slots) {
        if (slot->size.contains(point)) return slot;
    }
    return {};
}

void LIST_hero_story::onCellInit(UILayout& ui, const Item& story, int index) {
    const double extra = rect.width - kCellWidth;
    const bool isFinished = InfoHeroSp::isStoryFin(story.id());
    widenCell(ui, extra);
    ui.createLabelOnFlag("flag_name", story.text("name"));
    UIUtil::createStar(ui, "star", starsOf(story), {.dx = kStarPitch});
    // A list 350 wide leaves 150 extra and shows no rewards; from 400 on they appear. The call is
    // made either way, because it removes the slots of an earlier story.
    showRewards(ui, extra >= kRoomForRewards ? rewardsOf(story) : std::vector<ItemCount>{}, isFinished);

    ui.show("bg", !isFinished);
    ui.show("bg_fin", isFinished);
    // The cell may have shown a story in the other state, whose number would otherwise remain.
    ui.removeLabelOnFlag(isFinished ? "flag_index" : "flag_index_fin");
    ui.replaceLabelOnFlag(isFinished ? "flag_index_fin" : "flag_index", {index});
    ui.show("lock", !InfoHeroSp::isStoryOpen(story.id()));
    ui.show("redot", InfoHeroSp::countRedotStory(story.id()) == 1);
    // Raised above the labels, which would cover them.
    for (const char* tag : {"lock", "redot"}) ui.component(tag)->setDepth(UILayout::kLabelDepth + 1);
}

void FRAME_hero_story::open(HeroId heroID, int storyID) {
    PopManager::open(make<FRAME_hero_story>(heroID, storyID));
}

FRAME_hero_story::FRAME_hero_story(HeroId heroID, int storyID)
    : UI_base("frame_hero_story", BIG_TYPE::POP), heroID_(heroID),
      story_(CsvParser::getCsvData("hero_story", storyID)) {}

void FRAME_hero_story::initUI() {
    blockTouches("bg");
    closeButton();
    button("bt_reward", [this] { claim(); });
    // Says how many stars are needed, in place of the {1} in the text.
    button("bt_reward_disabled",
           [this] { Alert::open(StringUtil::replace(getSrcText("职阶达到{1}才能领取"), starsOf(story_))); });

    createLabelOnFlag("flag_name", story_.text("name"));
    UIUtil::createStar(*this, "star", starsOf(story_), {.dx = kStarPitch, .align = Style::center});
    const auto text = createTextAreaOnFlag("flag_desc");
    text->setUbbEnabled(true);
    text->setSpace(kStoryTextSpace, kStoryTextSpace);
    text->setHolders({component("holder")});
    text->setText(StringUtil::expandLineBreaks(story_.text("story_text")));
    rewards_ = createListOnFlag<RewardList>("flag_rewards");
    rewards_->setItems(rewardsOf(story_));
}

void FRAME_hero_story::subscribe() {
    ManagerInfo::onDataChange(this, InfoHeroSp::kTopic, [this] { refresh(); });
}

// Three states: finished dims the rewards and shows the mark, claimable shows the active button,
// and neither shows the button that explains what is missing.
void FRAME_hero_story::refresh() {
    const bool isFinished = InfoHeroSp::isStoryFin(story_.id());
    const bool isClaimable = InfoHeroSp::countRedotStory(story_.id()) == 1;
    rewards_->setOpacity(isFinished ? kClaimedOpacity : 255);
    show("flag_fin", isFinished);
    show("fin", isFinished);
    show("bt_reward", isClaimable);
    show("bt_reward_disabled", !isFinished && !isClaimable);
}

// A special hero is replaced by the highest one with the same sp_id, so the claim is made in that
// one's name. If no hero is found, nothing is sent.
void FRAME_hero_story::claim() const {
    HeroRef hero = InfoHero::getHero(heroID_);
    if (hero && InfoHero::isSp(*hero)) hero = InfoHero::getTopLevelSP(InfoHero::getJob(*hero).integer("sp_id"));
    if (!hero) return;
    // The reply handler captures nothing, so it does not depend on this pop-up still being open.
    InfoHeroSp::getReward(hero->id, story_.id(), [](const proto::hero_sp_reward::Reply& reply) {
        if (!reply.rewards->empty()) POP_reward::openMixed(reply.rewards);
    });
}

void FRAME_hero_sp::open(const HeroRef& hero) {
    // The hero's job row leads to its "hero_sp" row through sp_id.
    const Row line = CsvParser::getCsvData("hero_sp", InfoHero::getJob(*hero)["sp_id"]);
    const auto popUp = make<FRAME_hero_sp>();
    popUp->blockTouches("bg");
    popUp->createLabelOnFlag("flag_name", line.text("name"));
    popUp->createLabelOnFlag("flag_desc", line.text("desc"), {.wrap = true});
    PopManager::open(popUp);
}
