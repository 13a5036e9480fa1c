#pragma once

#include "ui/ui_base.h"

class RewardList;
class List;

/// The commissions of one kind in the pass hub: their cells, the set's chest and its claim. The daily tasks pay their
/// notes exp on their own cells; the weekly ones show a bar.
class DustAchieveScreen : public UI_base {
public:
    DustAchieveScreen(int dustID, int type, const std::string& layout)
        : UI_base(layout), dustID_(dustID), type_(type) {}

protected:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    virtual Ref<List> createTaskList() = 0;
    virtual void fillTasks() = 0;

    int dustID_;
    int type_;

private:
    void claimChest();

    Ref<RewardList> chest_;
};

class FRAME_dust_achieve_day final : public DustAchieveScreen {
public:
    explicit FRAME_dust_achieve_day(int dustID, const std::string& layout = "iframe_dust_achieve_day");

private:
    Ref<List> createTaskList() override;
    void fillTasks() override;
};

class FRAME_dust_achieve_week final : public DustAchieveScreen {
public:
    explicit FRAME_dust_achieve_week(int dustID, const std::string& layout = "iframe_dust_achieve_week");

private:
    Ref<List> createTaskList() override;
    void fillTasks() override;
};
