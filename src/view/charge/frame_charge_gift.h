#pragma once

#include "view/actv/actv_page.h"

class LIST_charge_gift;

/// The gifts of a cumulative payment activity: the paid total first, then each gift with its threshold and claim.
/// Always on "iframe_charge_gift".
class FRAME_charge_gift final : public ActvPage {
public:
    FRAME_charge_gift(const std::optional<std::string>& uiName, const ActvTabData& data);

    void resetData(const ActvTabData& data) override;
    void refresh() override;

private:
    void initUI() override;
    void subscribe() override;

    int actvID_;
    Ref<LIST_charge_gift> list_;
};
