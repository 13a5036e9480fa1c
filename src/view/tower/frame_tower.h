#pragma once

#include "net/reply.h"
#include "proto/tower.h"
#include "runtime/row.h"
#include "ui/ui_base.h"

#include <optional>
#include <vector>

class LIST_tower;
class RewardList;

/// The towers of one type: matching, making a room or joining one by its code, for the tower that is selected.
class FRAME_tower final : public UI_base {
public:
    /// `csv` is a "tower_type" row.
    static void open(const Row& csv);

    explicit FRAME_tower(Row csv);

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    /// The side panel, "frame_tower_mini", with its three ways in.
    void buildPanel();
    void select(int position, bool isTap);
    void showPanel();
    /// The tower selected, if it is unlocked; else the toast that says how, and nothing.
    std::optional<Row> unlockedTower() const;
    using Enter =
        Callback<void(int tower, const OnReply<proto::tower_enter_room>& onSuccess, const OnError& onFailure)>;
    /// Sends the request for the tower selected, if it is unlocked and no other is on its way.
    void enter(const Enter& request);
    void askCode();
    void openLobby(const Row& tower, const proto::roomEnter& answer);

    Row csv_;
    std::vector<Row> towers_;
    Ref<LIST_tower> list_;
    Ref<UILayout> panel_;
    Ref<RewardList> rewards_;
    std::optional<int> shown_;
    bool isEntering_ = false;
};
