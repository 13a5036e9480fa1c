#pragma once

#include "proto/union.h"
#include "ui/ui_base.h"
#include "view/common/pop_menu.h"

#include <map>
#include <string>

class LIST_union_log;
class LIST_union_member;
class TextArea;

/// One guild: its flag, name and code, type, level, members, notice and log. The player's own guild offers the
/// settings, the join requests and leaving; a guild found by the search offers the request to join and its withdrawal.
/// A tap on a member opens the actions that the player's role allows.
class FRAME_union_info final : public UI_base {
public:
    enum TYPE : int { NONE = 0, MY = 1, JOIN = 2 };
    /// A search result, whose `request_joined` the screen reads and writes.
    using Found = Ref<proto::unionFound>;

    /// Builds from the model's young copy of the own guild, or asks the server first; nothing opens if that fails.
    static void open(std::int64_t unionID, bool isSelf, TYPE type, Found extra = {}, Callback<void()> onChange = {});

    struct Args {
        std::int64_t unionID = 0;
        bool isSelf = false;
        TYPE type = NONE;
        Found extra;
        Callback<void()> onChange;
    };
    FRAME_union_info(Args args, proto::union_info::Reply view);

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void initMine();
    void initJoin();
    void askToLeave();
    void sendJoin(bool join);
    void showHead();
    void showButtons();
    void centreFoot();
    void reload();

    void openMenu(const proto::unionMember& member, engine::Vec2 point);
    std::vector<POP_menu::Button> menuFor(const proto::unionMember& member, engine::Vec2 point);
    void addRankEntries(std::vector<POP_menu::Button>& entries, const proto::unionMember& member);
    void setTitle(std::int64_t userID, int title);
    void removeMember(std::int64_t userID);

    Args args_;
    /// The layout's left edge of each button of the foot row.
    std::map<std::string, double> footX_;
    proto::union_info::Reply view_;
    Ref<LIST_union_member> members_;
    Ref<TextArea> notice_;
    Ref<LIST_union_log> log_;
};
