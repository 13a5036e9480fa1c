// The two entries of an akasa descent: alone, and beside the area's boss.
#include "model/abyss/info_abyss_area.h"
#include "model/dungeon/dungeon_abyss.h"
#include "model/dungeon/dungeon_where.h"
#include "model/hero/info_hero.h"
#include "runtime/localization.h"
#include "runtime/misc_config.h"
#include "runtime/string_util.h"
#include "ui/alert.h"
#include "ui/pop_level_select.h"
#include "view/abyss/abyss_entry.h"
#include "view/abyss/boss_view.h"

namespace {

using MiscConfig::akasa_last_level;
using MiscConfig::akasa_step_level;

// Holds what both entries share: the range of levels, the choice of one, and its saving. A derived
// class calls initAkasa from its initUI, and only where hasDescent holds.
class Descent : public AbyssEntry {
public:
    // bounds_ reads the member area, not the parameter, which has been moved from by then. This
    // relies on area being declared before bounds_.
    Descent(std::string layout, Row areaRow, Row akasaRow)
        : AbyssEntry(std::move(layout)), area(std::move(areaRow)), akasa(std::move(akasaRow)),
          bounds_(InfoDungeon::getAkasaInfo(area.id())) {}

    void present() {
        AbyssEntry::present([self = refOf(this)] { self->saveLevel(); });
    }

protected:
    bool hasDescent() const { return akasa && bounds_; }

    // Reads bounds_ without a test. The levels must be worked out before refreshLevel shows them.
    void initAkasa(int previewColumns) {
        // The descent is open one layer beyond the deepest reached, but not past its end. With
        // startLayer 100, overLayer 200 and a deepest layer of 149, reached is 150 and maxLevel_
        // 50. A player who has not got that far still has level 1.
        const int reached = std::min(bounds_->overLayer, InfoDungeon::getAbyssMaxLayer() + 1);
        maxLevel_ = std::max(1, reached - bounds_->startLayer);
        superMaxLevel_ = std::max(1, bounds_->overLayer - bounds_->startLayer - akasa_last_level);
        // The stored level counts from 0 and level_ from 1: a stored 7 offers level 8, or
        // maxLevel_ if that is lower.
        level_ = std::min(maxLevel_, InfoAbyssArea::getAkasaLevel(area.id()) + 1);
        refreshLevel();
        button("bg_level", [this] { pickLevel(); });

        createLabelOnFlag("flag_name", akasa.text("name"));
        const auto preview = createListOnFlag<LIST_abyss_prepare>("flag_reward", previewColumns);
        preview->setSpace(0, 0);
        preview->showLayer(akasa.integer("layer"), akasa.integer("level"));
        initControls();
        // Level 1 is the akasa's own layer, hence the - 1: with a first layer of 101, level 5
        // enters layer 105 with an akasa_level of 4.
        button("bt_enter", [this] {
            saveLevel();
            enter({.layer = akasa.integer("layer") + level_ - 1,
                   .dungeon_id = akasa.id(),
                   .speedup = isSpeedup,
                   .akasa_level = level_ - 1});
        });
    }

    const Row area;
    const Row akasa;

private:
    // Also reached from an entry without a descent, through the callback given in present, so it
    // tests hasDescent first. An unchanged level is not written again.
    void saveLevel() const {
        if (hasDescent() && level_ - 1 != InfoAbyssArea::getAkasaLevel(area.id()))
            InfoAbyssArea::saveAkasaLevel(area.id(), level_ - 1);
    }

    void refreshLevel() { replaceLabelGroupOnFlag("flag_level", {{level_, {.color = Style::font3}}, maxLevel_}); }

    void pickLevel() {
        const auto deepest = POP_level_select::fixLevel(maxLevel_, 1, maxLevel_, superMaxLevel_, akasa_step_level);
        // The level is checked again on confirming, and a number outside 1 to maxLevel_ leaves
        // level_ as it was. The check also makes the narrowing to int lossless.
        const auto choose = [this](std::int64_t level) {
            if (level < 1 || level > maxLevel_) return Alert::open(getSrcText("层数错误"));
            level_ = level;
            refreshLevel();
        };
        POP_level_select::open(
            {.msg = getSrcText("进入层数：{1}"),
             .hintStr = StringUtil::replace(getSrcText("可进入最大层数：{1}层"), deepest),
             .defaultLevel = level_,
             .maxLevel = maxLevel_,
             .confirmFunc = choose,
             .stepLevel = akasa_step_level,
             .superMaxLevel = superMaxLevel_,
             .hint2Str = StringUtil::replace(getSrcText("每通关{1}层，可从下一层开始挑战，但距离终点需大于{2}层"),
                                             akasa_step_level, akasa_last_level)});
    }

    const std::optional<InfoDungeon::AkasaInfo> bounds_;
    /// The layer of the descent at which to start, from 1.
    int level_ = 1;
    // Kept at 1 or more, so level_ has a valid value even at the very start of a descent.
    int maxLevel_ = 1;
    int superMaxLevel_ = 1;
};

// Calls initAkasa without asking hasDescent, because FRAME_abyss_akasa::open creates it only for
// an area that has one.
class DescentAlone final : public Descent {
public:
    DescentAlone(const Row& areaRow, const Row& akasaRow) : Descent("frame_abyss_akasa", areaRow, akasaRow) {}

private:
    static constexpr int kPreviewColumns = 6;

    void initUI() override {
        initAkasa(kPreviewColumns);
        createLabelOnFlag("flag_score", InfoHero::getTeamScore(), {.color = Style::font3});
        showStandard(*this, "flag_score_standard", akasa.integer("layer"));
    }
};

// The same condition as Descent::hasDescent, as a free function because DescentAndBoss has to
// choose its layout before its base, and with it bounds_, exists.
bool areaHasDescent(const Row& area, const Row& akasa) {
    return akasa && InfoDungeon::getAkasaInfo(area.id());
}

/// An area without a descent shows its boss alone, in a pop-up of the boss half's width, rather than beside an empty
/// half.
class DescentAndBoss final : public Descent {
public:
    DescentAndBoss(const Row& areaRow, Row boss, const Row& akasaRow)
        : Descent(areaHasDescent(areaRow, akasaRow) ? "frame_abyss_prepare_boss" : "frame_abyss_prepare_boss_only",
                  areaRow, akasaRow),
          boss_(std::move(boss)) {}

private:
    static constexpr int kPreviewColumns = 4;

    // The boss half is always filled, the akasa half only with a descent, since the layout for the
    // boss alone is used without one.
    void initUI() override {
        if (hasDescent()) initAkasa(kPreviewColumns);
        initBoss();
        initScore();
    }

    void initBoss() {
        createLabelOnFlag("flag_name_boss", area.text("boss_name"));
        // The stand is optional. Where there is one, it is clipped by the mask and takes the
        // mask's depth.
        if (area.isSet("stand"))
            createClippingOnFlag("stand_mask", "abyss_boss", area.text("stand"), component("stand_mask")->getDepth());
        const auto preview = createListOnFlag<LIST_abyss_prepare>("flag_reward_boss", kPreviewColumns);
        preview->setSpace(0, 0);
        preview->showLayer(boss_.integer("layer"), boss_.integer("level"));
        button("bt_enter_boss",
               [this] { enter({.layer = boss_.integer("layer"), .dungeon_id = boss_.id(), .speedup = 0}); });
    }

    // Chooses among three score panels: one for the boss alone, and for both halves one for
    // alphabetic languages and one for the rest. The akasa's standard is shown only on the latter
    // two.
    void initScore() {
        if (!hasDescent()) {
            showBossScores(*createUIOnFlag("flag_scores", "frame_abyss_prepare_boss_only_score"), area.id(), {},
                           boss_.integer("layer"));
            return;
        }
        const auto panel =
            createUIOnFlag("flag_scores", Localization::isAlphabet() ? "frame_abyss_prepare_boss_score_ab"
                                                                     : "frame_abyss_prepare_boss_score");
        showBossScores(*panel, area.id(), {}, boss_.integer("layer"));
        showStandard(*panel, "flag_score_akasa", akasa.integer("layer"));
    }

    const Row boss_;
};

}

void FRAME_abyss_prepare_boss::open(const Row& area, const Row& boss, const Row& akasa) {
    make<DescentAndBoss>(area, boss, akasa)->present();
}

// Without a descent nothing opens.
void FRAME_abyss_akasa::open(const Row& area, const Row&, const Row& akasa) {
    if (areaHasDescent(area, akasa)) make<DescentAlone>(area, akasa)->present();
}
