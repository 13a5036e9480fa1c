#pragma once

#include "proto/actv.h"
#include "view/actv/actv_page.h"

#include <variant>
#include <vector>

class LIST_actv_achieve;

/// The rows of the targets' list: the award first, then each target.
struct ActvAchieveAward {
    std::vector<proto::actvAchieveItem> items;
};
using ActvAchieveRow = std::variant<ActvAchieveAward, proto::actvAchieveItem>;

/// The targets of an activity, of one type (4 daily, 7 over the whole activity): the award first, then every target
/// with its progress. Always on "iframe_actv_achieve".
class FRAME_actv_achieve final : public ActvPage {
public:
    FRAME_actv_achieve(const std::optional<std::string>& uiName, const ActvTabData& data);

    void resetData(const ActvTabData& data) override;
    void refresh() override;

private:
    void initUI() override;
    void subscribe() override;
    void claim();

    int actvID_;
    int actvType_;
    Ref<LIST_actv_achieve> list_;
};
