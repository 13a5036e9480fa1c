/*
 * Shows the players around the hero in a popup list and opens the team of the one tapped. The rows
 * come from OnlineCamp on each refresh, and its player-change notice triggers another. A tap
 * closes the popup first and then asks for the team, so the answer is handled without the popup.
 */
#include "view/online/frame_nearby.h"

#include "model/online/online_camp.h"
#include "runtime/notify.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/style.h"
#include "view/arena/frame_arena_look.h"
#include "world/unit/online_players.h"

namespace {

constexpr double kRowHeight = 60;
constexpr double kNearbyMaskOpacity = 100;

}

class LIST_nearby final : public ListOf<Ref<const proto::campPlayer>> {
public:
    explicit LIST_nearby(const engine::Rect& box) : ListOf(box, {.cell = "cell_nearby", .extent = kRowHeight}) {}

private:
    void onCellInit(UILayout& ui, const Item& player, int) override {
        const proto::campUser& user = *player->user_info;
        ui.createLabelOnFlag("flag_name", *user.nickname, Style::getFontLang(*user.nicklang).with({.noLocal = true}));
        ui.replaceLabelOnFlag("flag_level", {*player->abyss_level});
    }
};

void FRAME_nearby::open() {
    PopManager::open(make<FRAME_nearby>(),
                     {.animType = PopManager::ANIM_TYPE::FADE, .maskOpacity = kNearbyMaskOpacity});
}

FRAME_nearby::FRAME_nearby() : UI_base("frame_nearby", BIG_TYPE::POP) {}

void FRAME_nearby::initUI() {
    blockTouches("bg");
    closeButton();
    list_ = createListOnFlag<LIST_nearby>("flag_list");
    list_->setTapGroup();
    list_->useHolder();
    list_->addTap([this](const auto& tap) {
        // The id is copied out before closeSelf, because the tap's data belongs to a list that
        // closes with the popup.
        const std::int64_t userId = *tap.data->user_id;
        closeSelf();
        // The reply handler captures nothing of this popup, since the popup has been told to close
        // before the answer arrives. A player without teams opens nothing.
        OnlineCamp::look(userId, [](const proto::camp_look::Reply& reply) {
            if (!reply.teams->empty()) FRAME_arena_look::open(reply.teams->front());
        });
    });
}

void FRAME_nearby::refresh() {
    list_->setItems(OnlineCamp::getOnlinePlayers());
}

void FRAME_nearby::subscribe() {
    notify::safeRegister(this, OnlineCamp::kPlayerChange, [this](const Payload&) { refresh(); });
}
