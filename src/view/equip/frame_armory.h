#pragma once

#include "model/armory/info_armory.h"
#include "model/drop/reward_info.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"

/// The saved loadouts of a hero's class: saves what the hero wears, and puts a set on in one step.
class FRAME_armory final : public UI_base {
public:
    static void open(const HeroRef& heroInfo);

    explicit FRAME_armory(HeroRef heroInfo);

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    Ref<const proto::armoryInfo> selectedSet() const;
    void showSet();
    void showSlot(const std::string& flagTag, const rewardInfo& entry);
    void rename();
    void save();
    void apply(bool force);

    const HeroRef heroInfo_;
    Ref<ListOf<InfoArmory::Slot>> list_;
};
