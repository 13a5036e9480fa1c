#pragma once

#include "net/reply.h"
#include "view/forge/anvil_screen.h"

/// Sets gems into the target's sockets, takes them out, and upgrades them where they sit.
///
/// Its further members for paths are "gemList" and "socket[1]" to "socket[3]".
class FRAME_equip_gem final : public AnvilScreen {
public:
    static void open(const Ref<Unit>& npc);

    explicit FRAME_equip_gem(Ref<Unit> npc);

private:
    void initUI() override;
    void subscribe() override;
    void refreshList() override;
    void refreshPanel() override;

    void initSocket(int socket);
    void showSocket(int socket);
    int gemIn(int socket) const;
    /// The socket under a point of the screen, or 0.
    int socketAt(engine::Vec2 point) const;
    /// 0 is none, for both.
    void highlight(int socket);
    void raiseSocket(int socket);

    void onGemPick(const ListOf<rewardInfo>::Event& pick);
    void upgrade(int socket);
    OnSuccess redraw(bool smithReacts);

    Ref<ListOf<rewardInfo>> gemList_;
    std::vector<Ref<UILayout>> sockets_;
};
