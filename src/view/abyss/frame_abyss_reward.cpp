/*
 * Shows gained rewards in a box that grows with their rows, with an optional line for experience.
 * openMixed converts server rewards and passes them to open, which lays out the pop-up before
 * presenting it.
 */
#include "view/abyss/frame_abyss_reward.h"

#include "model/drop/drop_manager.h"
#include "proto/records/drop.h"

namespace {

constexpr double kPadding = 40;
constexpr double kExpRoom = 40;
/// From the box's edges to the title, the experience and the prompt.
constexpr double kCaptionGap = 50;

}

void FRAME_abyss_reward::open(const std::vector<rewardInfo>& rewardList, std::int64_t exp, Callback<void()> onClose) {
    const auto popUp = make<FRAME_abyss_reward>();
    popUp->showRewards(rewardList, exp);
    popUp->present(std::move(onClose));
}

void FRAME_abyss_reward::openMixed(const std::vector<proto::serverReward>& rewards, std::int64_t exp,
                                   Callback<void()> onClose) {
    open(DropManager::getRewardInfos(rewards), exp, std::move(onClose));
}

void FRAME_abyss_reward::showRewards(const std::vector<rewardInfo>& rewards, std::int64_t exp) {
    const double rowGrowth = layOutSlots(rewards);
    const double expRoom = exp > 0 ? kExpRoom : 0;
    const auto box = component("bg");
    box->setSize({}, box->height + rowGrowth + kPadding + expRoom);
    // The foot drops by half the growth plus the whole experience room, so that room is added
    // below. With a row growth of 100 and some experience, the height gains 180, the foot drops
    // 110 and the top rises 70.
    box->setPos({}, box->y - (rowGrowth + kPadding) / 2 - expRoom);

    const auto centerAt = [this](const char* tag, double y) {
        component(tag)->setPos({}, y - component(tag)->height / 2);
    };
    centerAt("label_title", box->rect().top() + kCaptionGap);
    centerAt("label_continue", box->y - kCaptionGap);
    // Without experience the label goes, and no room was added for it above.
    if (exp <= 0) return removeLabelOnFlag("flag_exp");
    flag("flag_exp").y = box->y + kCaptionGap - flag("flag_exp").height / 2;
    replaceLabelOnFlag("flag_exp", {exp});
}
