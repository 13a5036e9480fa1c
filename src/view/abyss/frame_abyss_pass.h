#pragma once

#include "model/drop/reward_info.h"
#include "runtime/row.h"
#include "ui/ui_base.h"

#include <variant>

class LIST_abyss_pass;

/// The rows of a pass's track: a title, a lock before each level not reached that follows a reached one, the levels.
struct AbyssPassTitle {};
struct AbyssPassLock {};
struct AbyssPassLevel {
    Row gift;
    bool reached = false;
};
using AbyssPassItem = std::variant<AbyssPassTitle, AbyssPassLock, AbyssPassLevel>;

/// One abyss pass, a page of the campaign hub: above, the offer of its paid side or, once bought, its next grand
/// reward; below, the track of levels with a free and a paid reward each.
class FRAME_abyss_pass final : public UI_base {
public:
    /// The pass's row of "abyss_pass".
    explicit FRAME_abyss_pass(Row pass);

private:
    void initUI() override;
    void subscribe() override;
    /// With `isFirst`, the track also scrolls to what is next to claim.
    void rebuild(bool isFirst);
    void buildTop();
    void showOffer(UILayout& top);
    void showNextGrand(UILayout& top, const Row& grand);
    void fillTrack(bool isFirst);
    void scrollToNext(const std::vector<AbyssPassItem>& items);
    void onSlot(const Row& gift, bool isPay, const rewardInfo& reward);
    void claimAll();

    const Row pass_;
    Ref<LIST_abyss_pass> list_;
    Ref<UILayout> top_;
};
