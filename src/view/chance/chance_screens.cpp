/*
 * Lets the player settle what a chance event acts on, then asks the server to carry it out. Two of
 * the screens share a base on which pieces are dragged from a list into numbered slots, kept in
 * equipMap_; the derived class decides which pieces are listed, how each is written in the request
 * and what follows its acceptance. The third screen shows the goods to be sent and asks with no
 * parameters. In all three the caller's callback runs and the screen closes only after the server
 * has accepted.
 */
#include "view/chance/chance_screens.h"

#include "engine/director.h"
#include "model/bag/info_bag.h"
#include "model/drop/drop_manager.h"
#include "model/dungeon/dungeon_services.h"
#include "model/equip/info_equip.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "view/bag/list_bag.h"
#include "view/chance/chance_pop_up.h"
#include "view/common/drop_slot.h"
#include "view/common/pop_reward.h"
#include "world/unit/npc.h"

namespace {

using Done = Callback<void()>;

constexpr int kSlotsInLayout = 3;
constexpr int kColumns = 4;
constexpr double kSlotPitch = 130;
constexpr double kSideShift = 200;
constexpr double kChanceEmptyOpacity = 100;
constexpr MapPoint kFocusOffset{300, 300};
constexpr double kDeliveryDrop = -96;

std::string tagOf(const char* prefix, int position) {
    return prefix + std::to_string(position);
}

// A hero id of 0 means that nobody wears the piece. The entry must hold equipment, since the
// record is read without a check.
bool isWorn(const rewardInfo& piece) {
    return piece.equip()->hero_id != 0;
}

/// A few slots beside a list of unbound pieces, which the player drags into them.
class PieceChoice : public ChancePopUp {
public:
    // The event's value1 gives the number of slots, held between 1 and the 3 that the layout has:
    // 0 becomes 1 and 5 becomes 3.
    PieceChoice(std::string layout, const Ref<Npc>& object, Done onComplete)
        : ChancePopUp(std::move(layout), object), onComplete(std::move(onComplete)),
          total_(std::clamp(object->data.integer("value1"), 1, kSlotsInLayout)) {}

    void present() { ChancePopUp::present({.mapOffset = {-kSideShift, -kSideShift}, .focusOffset = kFocusOffset}); }

protected:
    virtual bool isCandidate(const rewardInfo& piece) const = 0;
    /// What stands for the piece in the request; null leaves it out.
    virtual Value describe(const proto::equipInfo& piece) const = 0;
    // Called when the request lock is released and the slots are emptied, so an override may close
    // the screen at once.
    virtual void onAccepted(const proto::chanceResult& reply) = 0;

    const Done onComplete;

private:
    void initUI() override {
        blockTouches("bg");
        // The screen goes left and initCandidates moves the list's panel right, which makes room
        // for both.
        setPositionX(getPosition().x - kSideShift * getBigScale());
        button("bt_confirm", [this] { confirm(); });
        initCandidates();
        for (int position = 1; position <= kSlotsInLayout; ++position) initSlot(position);
    }

    void initCandidates() {
        const auto panel = createUIOnFlag("flag_list", "frame_mat_4");
        panel->setPositionX(panel->getPosition().x + kSideShift);
        panel->blockTouches("mask")->setOpacity(0);
        panel->blockTouches("bg");
        list_ = panel->createListOnFlag<LIST_bag>("flag_list", kColumns);
        list_->addTap([](const auto& tap) { DropManager::popDetail(tap.data); });
        list_->setPickable(true, {.oneDirection = true});
        // Until the release only the slot under the piece is lit, and a release outside the slots
        // changes nothing. A piece let go over a filled slot replaces the one there, which refresh
        // can then list again.
        list_->addPick([this](const auto& pick) {
            const std::optional<int> target = positionAt(pick.point);
            const bool isReleased = pick.state == engine::TouchPhase::Ended;
            highlight(isReleased ? std::nullopt : target);
            if (!isReleased || !target) return;
            equipMap_[*target] = pick.data;
            list_->stopPickAnimation();
            refresh();
        });
    }

    void initSlot(int position) {
        // Centres the slots in use: one slot of three moves by (3 - 1) / 2 * 130 = 130, two move
        // by 65 each. The division by 2.0 keeps that half step.
        const double shift = (kSlotsInLayout - total_) / 2.0 * kSlotPitch;
        for (const std::string& tag : {tagOf("bg_", position), tagOf("selected_", position)}) {
            component(tag)->setPos(component(tag)->x + shift, {});
            if (position > total_) removeComponentByTag(tag);
        }
        if (position > total_) return;
        flag(tagOf("slot_", position)).x += shift;
        hide(tagOf("selected_", position));

        // A worn piece never gets a target, so wherever it is dropped it leaves the slots.
        const auto targetAt = [this, position](engine::Vec2 point) {
            return isWorn(equipMap_.at(position)) ? std::nullopt : positionAt(point);
        };
        // The piece is taken out before it is put down. Dropped on its own slot it therefore
        // returns there, on another it replaces what that slot held, and elsewhere it is simply
        // removed from the choice.
        const auto drop = [=, this](engine::Vec2 point) {
            const std::optional<int> target = targetAt(point);
            const rewardInfo piece = equipMap_.extract(position).mapped();
            if (target) equipMap_[*target] = piece;
            highlight({});
            refresh();
        };
        const auto slot = slotAt(position);
        slot->setDepth(kLabelDepth + 1);
        slot->toTouchable();
        // Both handlers read the piece at this position without a check, so an empty slot has to
        // refuse the drag.
        slot->setDrag({.dragMovedHandler = [=, this](engine::Vec2 point) { highlight(targetAt(point)); },
                       .dragOverHandler = drop,
                       .checkDragFunc = [this, position] { return equipMap_.contains(position); }});
        slot->addTap([this, position] {
            if (equipMap_.contains(position)) DropManager::popDetail(equipMap_.at(position));
        });
    }

    // Redraws slots and list from equipMap_, and so has to follow a pick or a drop that changed
    // the map.
    void refresh() override {
        replaceLabelOnFlag("flag_title", {total_});
        for (int position = 1; position <= total_; ++position) {
            const bool isFilled = equipMap_.contains(position);
            isFilled ? slotAt(position)->setDrop(equipMap_.at(position)) : slotAt(position)->clearDrop();
            slotAt(position)->setOpacity(isFilled ? 255 : kChanceEmptyOpacity);
        }
        std::vector<rewardInfo> candidates = InfoEquip::getNeedSaveList();
        // A piece that lies in a slot leaves the list, so it cannot be chosen twice.
        std::erase_if(candidates, [this](const rewardInfo& piece) { return !isCandidate(piece) || isChosen(piece); });
        list_->setItems(candidates, true);
    }

    Ref<DropSlot> slotAt(int position) { return widgetOnFlag<DropSlot>(tagOf("slot_", position), "slot_01"); }

    bool isChosen(const rewardInfo& piece) const {
        return std::ranges::any_of(equipMap_, [&](const auto& held) { return held.second.equip() == piece.equip(); });
    }

    // Tests only the slots in use, as initSlot has removed the pictures of the others; where two
    // overlap, the lower number wins.
    std::optional<int> positionAt(engine::Vec2 point) const {
        for (int position = 1; position <= total_; ++position) {
            if (hitTestByComponent(tagOf("bg_", position), point, true)) return position;
        }
        return {};
    }

    // An empty target equals no position, so passing one puts out all the lights.
    void highlight(std::optional<int> target) {
        for (int position = 1; position <= total_; ++position) show(tagOf("selected_", position), position == target);
    }

    // Sends the pieces in the order of their slots, without those that describe turns down. If
    // none remain, the player is told so and no request goes out.
    void confirm() {
        Value::Array params;
        for (const auto& [position, piece] : equipMap_) {
            if (Value described = describe(*piece.equip()); !described.isNull()) params.push_back(described);
        }
        if (params.empty()) return Alert::open(getSrcText("未选择任何装备"));
        // The exchange returns the old value: the first tap passes and further ones stop here
        // until a reply of either kind clears the lock. It stands after the check for an empty
        // choice, which would otherwise leave the screen locked.
        if (std::exchange(requestLock_, true)) return;
        // The reference to the screen keeps it alive until the reply has been handled.
        const auto accepted = [self = refOf(this)](const proto::chanceResult& reply) {
            self->requestLock_ = false;
            self->equipMap_.clear();
            self->onAccepted(reply);
        };
        InfoDungeon::getChance(npc, npc->eventData->index, params, accepted,
                               [self = refOf(this)] { self->requestLock_ = false; });
    }

    const int total_;
    std::map<int, rewardInfo> equipMap_;
    bool requestLock_ = false;
    Ref<LIST_bag> list_;
};

class Binding final : public PieceChoice {
public:
    using PieceChoice::PieceChoice;

private:
    // Worn pieces are listed too, so the rule for them in initSlot matters on this screen; the
    // reforging screen never lists them.
    bool isCandidate(const rewardInfo&) const override { return true; }
    Value describe(const proto::equipInfo& piece) const override { return *piece.id; }

    void onAccepted(const proto::chanceResult&) override {
        Alert::open(getSrcText("装备已绑定"));
        onComplete();
        closeSelf();
    }
};

class Reforging final : public PieceChoice {
public:
    using PieceChoice::PieceChoice;

private:
    bool isCandidate(const rewardInfo& piece) const override { return !isWorn(piece); }

    // The request needs the piece's place in the bag as well as its id. A piece without such a
    // place gives null, and confirm skips it.
    Value describe(const proto::equipInfo& piece) const override {
        const std::optional<int> slot = InfoBag::getEquipIndex(piece.id);
        return slot ? Value::object({{"id", *piece.id}, {"bag_index", *slot}}) : Value();
    }

    void onAccepted(const proto::chanceResult& reply) override {
        onComplete();
        closeSelf();
        // The rewards open after this screen has closed, and not at all when the reply brings
        // none.
        if (!reply.rewards.empty()) POP_reward::openMixed(reply.rewards, {}, getSrcText("装备已重铸"));
    }
};

class Delivery final : public ChancePopUp {
public:
    Delivery(const Ref<Npc>& object, Done onComplete)
        : ChancePopUp("frame_chance_deliver", object), onComplete_(std::move(onComplete)) {}

private:
    void initUI() override {
        blockTouches("bg");
        coverScreen();
        list_ = createListOnFlag<LIST_bag>("flag_list");
        list_->useHolder();
        list_->addTap([](const auto& tap) { DropManager::popDetail(tap.data); });
        list_->setItems(InfoBag::getDeliverList());
        button("bt_confirm", [this] { deliver(); });
    }

    // The list only shows what will go: its items are not named in the request, but an empty list
    // stops it.
    void deliver() {
        if (list_->items().empty()) return Alert::open(getSrcText("没有需要运送的物品"));
        InfoDungeon::getChance(npc, npc->eventData->index, {}, [self = refOf(this)] {
            Alert::open(getSrcText("运送成功"));
            self->onComplete_();
            self->closeSelf();
        });
    }

    const Done onComplete_;
    Ref<LIST_bag> list_;
};

}

void FRAME_equip_save::open(const Ref<Npc>& npc, Done onComplete) {
    make<Binding>("frame_chance_equip_save", npc, onComplete)->present();
}

void FRAME_chance_forge::open(const Ref<Npc>& npc, Done onComplete) {
    make<Reforging>("frame_chance_forge", npc, onComplete)->present();
}

void FRAME_chance_deliver::open(const Ref<Npc>& npc, Done onComplete) {
    const auto screen = make<Delivery>(npc, onComplete);
    // Half of the width that lies beyond the left edge of bg. With bg at 900 on a view 1280 wide
    // the shift is -190, which brings the view's middle from 640 to 450, the middle of the part
    // beside bg.
    const double shift = (screen->component("bg")->x - engine::Director::viewSize().width) / 2;
    screen->present({.mapOffset = {shift, kDeliveryDrop}, .focusOffset = kFocusOffset});
}
