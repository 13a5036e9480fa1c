#pragma once

#include "model/actv/info_actv_record.h"
#include "model/item/item_count.h"
#include "view/actv/actv_page.h"

class CostListH;
class LIST_sign_week;

/// The seven days of a sign-in: a page of the activities window on "iframe_actv_sign", or a pop-up on
/// "frame_sign_week" when no layout is named. While it lives it signs the new day within a second of its beginning.
class FRAME_actv_sign final : public ActvPage {
public:
    static void open(const std::optional<std::string>& uiName, const ActvTabData& data, Callback<void()> onClose = {});

    FRAME_actv_sign(const std::optional<std::string>& uiName, const ActvTabData& data);

    void resetData(const ActvTabData& data) override;
    void refresh() override;

private:
    void initUI() override;
    void subscribe() override;
    void showPicture();
    void onDay(int day, const InfoActvRecord::DayAward& award);

    int actvID_;
    Ref<LIST_sign_week> list_;
};

/// Makes up a missed day for its price, showing what is held of it as that changes.
class FRAME_actv_sign_detail final : public UI_base {
public:
    static void open(const ItemCount& itemInfo, const ItemCount& costItem, int day, int actvID);

    FRAME_actv_sign_detail(const ItemCount& itemInfo, const ItemCount& costItem, int day, int actvID);

private:
    void initUI() override;
    void subscribe() override;
    void showUnique();
    void claim();

    ItemCount item_;
    ItemCount cost_;
    int day_;
    int actvID_;
    Ref<CostListH> costList_;
};
