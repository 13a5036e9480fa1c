#pragma once

#include "model/hero/hero_ref.h"
#include "proto/travel.h"
#include "runtime/row.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"

#include <map>
#include <set>
#include <vector>

class LIST_travel_hour;
class LIST_travel_hero;
class LIST_travel_reward;
class LIST_travel_pick;

/// A reward that a journey may bring home, and its chance in percent with the chosen heroes.
struct TravelReward {
    int base_id = 0;
    int num = 1;
    double prob = 0;
};

/// One journey made ready: its length, its three heroes and the chances of its rewards. The confirmation starts it.
class FRAME_travel_prepare final : public UI_base {
public:
    /// Hears the destination, the hero ids in slot order and the length's position in the hour list.
    using OnStart = Callback<void(int baseID, const std::vector<HeroId>& heroes, int hourIndex)>;

    static void open(int baseID, OnStart onSuccess);

    FRAME_travel_prepare(int baseID, OnStart onSuccess);

    /// The lengths not above the hours left, shortest first.
    static std::vector<int> offeredHours(int hoursLeft);
    /// Of the destination row's shown rewards, with what each chosen hero adds by its quality; within 0 and 100.
    static std::vector<TravelReward> rewardsOf(const Row& destination, const std::vector<HeroRef>& heroes);

private:
    void initUI() override;
    void refresh() override;

    void confirm();
    void start();
    std::vector<HeroRef> chosenHeroes() const;

    const int baseID_;
    OnStart onSuccess_;
    std::vector<int> hours_;
    int hourIndex_ = 1;
    /// By slot, from 1; a slot without a hero is absent.
    std::map<int, HeroId> heroes_;
    Ref<LIST_travel_hour> hourList_;
    Ref<LIST_travel_hero> heroList_;
    Ref<LIST_travel_reward> rewardList_;
};

/// The choice of exactly three heroes of those who may go, substitutes of the dust season included.
class FRAME_travel_pick final : public UI_base {
public:
    /// A row of the pick's list.
    struct Pick {
        HeroRef hero;
        bool chosen = false;
    };
    using OnComplete = Callback<void(const std::vector<HeroId>& heroes)>;

    static void open(const std::vector<HeroId>& chosen, OnComplete onComplete);

    FRAME_travel_pick(const std::vector<HeroId>& chosen, OnComplete onComplete);

private:
    void initUI() override;
    void refresh() override;
    void toggle(HeroId hero);

    OnComplete onComplete_;
    /// In the order chosen.
    std::vector<HeroId> chosen_;
    Ref<LIST_travel_pick> list_;
};

/// What each hero of a journey learnt on it: the gain, and the bar running from before to now.
class POP_travel_exp final : public UI_base {
public:
    struct Before {
        int level = 1;
        std::int64_t exp = 0;
    };

    /// `exp_add` is not shown. `hero_exp` is each hero's level and exp before the journey, by slot.
    static void open(const proto::travelInfo& travelData, std::int64_t exp_add, const std::vector<Before>& hero_exp);

    POP_travel_exp(proto::travelInfo travelData, std::vector<Before> heroExp);

private:
    void initUI() override;
    void showHero(int slot);

    const proto::travelInfo travelData_;
    const std::vector<Before> heroExp_;
};
