#pragma once

#include "proto/union.h"
#include "runtime/icon_manager.h"
#include "runtime/row.h"
#include "view/common/side_panel.h"

#include <optional>

class LIST_union;
class LIST_union_create;
class LIST_union_type;

/// For a player without a guild: the search for guilds, the requests to join them, and the founding of one. The guild
/// types beside the tabs filter the search and are the new guild's type. It follows no change of the guild: becoming a
/// member while it is open leaves it as it is.
class FRAME_union_create final : public SidePanel {
public:
    enum TAB : int { JOIN = 1, FOUND = 2 };

    static void open(const Ref<ClipOnMap>& npc);

    FRAME_union_create() : SidePanel("frame_union_create") {}

private:
    void initUI() override;
    void refresh() override;
    Framing framing() const override;
    void onClose() override;

    void showTab(TAB tab);
    UILayout& page();
    void buildJoin();
    void buildFound();
    void selectType(const Row& row);
    void showTips();
    void startCooldown();

    void search();
    void showResults();
    void tapResult(const Ref<proto::unionFound>& entry, const std::string& button);
    void found();

    TAB tab_ = JOIN;
    std::int64_t type_ = 0;
    IconManager::FlagChoice flag_;
    std::vector<Ref<proto::unionFound>> results_;
    std::string cooldownText_;
    std::optional<double> lastSearch_;
    std::optional<double> lastFound_;
    Ref<LIST_union_create> tabs_;
    Ref<LIST_union_type> types_;
    Ref<LIST_union> list_;
    Ref<UILayout> joinPage_;
    Ref<UILayout> foundPage_;
};
