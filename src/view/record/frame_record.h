#pragma once

#include "runtime/row.h"
#include "view/actv/actv_page.h"

class LIST_record_week;
class LIST_record_month;

/// The week's login sign-in: a tab page of the campaign hub on "iframe_record_week", or a pop-up on
/// "frame_record_week".
class FRAME_record_week final : public ActvPage {
public:
    static void open(Callback<void()> onClose = {});

    explicit FRAME_record_week(const std::optional<std::string>& uiName, const ActvTabData& data = {});

    void refresh() override;

private:
    void initUI() override;
    void subscribe() override;

    Ref<LIST_record_week> list_;
};

/// The month sign-in's turn: a tab page of the campaign hub on "iframe_record_month", or a pop-up on
/// "frame_record_month". Each build asks for the next turn when it is due.
class FRAME_record_month final : public ActvPage {
public:
    static void open(Callback<void()> onClose = {});

    explicit FRAME_record_month(const std::optional<std::string>& uiName, const ActvTabData& data = {});

    void refresh() override;

private:
    void initUI() override;
    void subscribe() override;
    void onDay(int day, const Row& row);

    Ref<LIST_record_month> list_;
};
