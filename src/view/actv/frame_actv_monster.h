#pragma once

#include "model/actv/info_actv_monster.h"
#include "view/actv/actv_page.h"

#include <variant>

class LIST_actv_monster;

/// The rows of the page's list: the activity's picture, then the hunt monsters.
struct ActvMonsterHead {};
using ActvMonsterRow = std::variant<ActvMonsterHead, InfoActvMonster::Hunt>;

/// The monster hunt's page: the activity's picture, then each hunt monster as a figure with its name, what it is and
/// the hunts of it that still count today.
class FRAME_actv_monster final : public ActvPage {
public:
    FRAME_actv_monster(const std::optional<std::string>& uiName, const ActvTabData& data);

    void resetData(const ActvTabData& data) override;
    void refresh() override;

private:
    void initUI() override;
    void subscribe() override;

    int actvID_;
    Ref<LIST_actv_monster> list_;
};
