// The abyss map's panels of an area's boss and of its neo bosses.
#include "model/abyss/info_abyss_area.h"
#include "model/dungeon/dungeon_abyss.h"
#include "runtime/localization.h"
#include "ui/alert.h"
#include "view/abyss/abyss_entry.h"
#include "view/abyss/boss_view.h"
#include "view/abyss/frame_abyss.h"
#include "view/common/figures.h"
#include "world/unit/monster.h"

#include <cmath>

namespace {

constexpr double kBossesLargestFigure = 1.5;
constexpr double kSegmentGap = 3;
constexpr double kNamePadding = 20;
constexpr int kRewardColumns = 5;
constexpr double kRewardCell = 85;
constexpr double kRewardOpacity = 80;

}

// The tap handlers read bossInfo_ when tapped rather than capturing a boss here, so the panels can
// be built once and follow whichever boss is current. Until bossInfo_ is set, a tap does nothing.
void FRAME_abyss::initBossPanels() {
    const std::string suffix = isWide_ ? "_l" : "";
    bossUI_ = createUIOnFlag("flag_boss", "frame_abyss_boss" + suffix);
    bossUI_->button("bt_boss", [this] {
        if (!bossInfo_) return;
        if (isBossShut(bossInfo_->boss)) return Alert::open(getSrcText("未达到boss层级"));
        FRAME_abyss_prepare_boss::open(bossInfo_->area, bossInfo_->boss, bossInfo_->akasa);
    });

    neoUI_ = createUIOnFlag("flag_boss_neo", "frame_boss_neo" + suffix);
    neoUI_->tapArea("boss_bg", [this] {
        if (bossInfo_) FRAME_abyss_boss_neo::open(bossInfo_->area, bossInfo_->boss, bossInfo_->akasa);
    });
    neoUI_->tapArea("akasa_bg", [this] {
        if (bossInfo_) FRAME_abyss_akasa::open(bossInfo_->area, bossInfo_->boss, bossInfo_->akasa);
    });
    // isWide_ counts as 0 or 1 here, so the wide layout gets six columns and the other five.
    neoRewards_ = neoUI_->createListOnFlag<LIST_abyss_prepare>("flag_reward", kRewardColumns + isWide_);
    neoRewards_->setCellSize({neoRewards_->cellSize.width, kRewardCell});
    neoRewards_->setCascadeOpacity(true);
    neoRewards_->setOpacity(kRewardOpacity);
    neoRewards_->setTouchHandler({});
}

// Dereferences bossInfo_ without a test, so it must be set before the call. The bindings refer
// into it and copy nothing.
void FRAME_abyss::showBoss() {
    const auto& [area, boss, akasa] = *bossInfo_;
    bossUI_->setVisible(true);
    bossUI_->createLabelOnFlag("flag_name", area.text("boss_name"));
    bossUI_->createLabelOnFlag("flag_akasa", akasa ? akasa.text("name") : "");

    std::vector<GroupPiece> title{getSrcText("领域首领")};
    if (isBossShut(boss)) title.emplace_back(getSrcText("(未开启)"), LabelStyle{.color = Style::disableColor});
    bossUI_->createLabelGroupOnFlag("flag_title", title);

    const auto figure = Figures::monster(area.integer("model_show"));
    const UIFlag& place = bossUI_->flag("flag_unit");
    figure->setScale(Figures::scaleToFit(*figure, place.height, kBossesLargestFigure));
    // The square root softens the growth: a total width four times kShadowWidth gives a shadow
    // scale of 2, not 4.
    const double shadowScale = std::sqrt(figure->getTotalWidth() / Figures::kShadowWidth);
    // The figure of an earlier call goes first, so that the tag holds just the one for the current
    // boss.
    bossUI_->removeComponentByTag("figure");
    bossUI_->setComponentToTag("figure", Figures::stand(*bossUI_, figure, {place.center().x, place.y}, shadowScale));
    showMapBar();
}

// Draws one segment for each map of the area. An area with no maps hides the bar and returns
// before the division by their number.
void FRAME_abyss::showMapBar() {
    const InfoDungeon::AreaProgress progress = InfoDungeon::getAreaInfo(bossInfo_->area.id());
    // Areas differ in their number of maps, so the copies made for the last one are dropped before
    // new ones are laid out.
    bossUI_->clearDuplicated("bar");
    bossUI_->show("bar", progress.maps > 0);
    if (progress.maps == 0) return;
    // The gap is added once to the width because n segments have only n - 1 gaps. With a flag 297
    // wide and 3 maps the pitch is 100 and a segment 97, and 3 * 97 + 2 * 3 fills the 297 exactly.
    const double pitch = (bossUI_->flag("flag_bar").width + kSegmentGap) / progress.maps;
    bossUI_->component("bar")->setSize(pitch - kSegmentGap, {});
    for (int map = 0; const auto& segment : bossUI_->duplicateComponent("bar", progress.maps - 1, pitch, 0))
        segment->setFrame(++map <= progress.mapsPassed ? 1 : 2);
}

// Like showBoss, needs bossInfo_ to be set.
void FRAME_abyss::showNeo() {
    const auto& [area, boss, akasa] = *bossInfo_;
    neoUI_->setVisible(true);
    const auto name = neoUI_->createLabelOnFlag("flag_boss_name", area.text("boss_name"));
    neoUI_->component("bg_boss_name")->setSize(name->width + kNamePadding, {}, true);

    std::vector<Row> bosses = InfoAbyssArea::getBossNeoList(area.id());
    // The index counts from 1: at 3 the first two bosses are dropped and the third leads the list,
    // at 1 nothing is dropped. It must not be below 1. The test for an empty list keeps the
    // iterator arithmetic from running past its end.
    if (!bosses.empty())
        bosses.erase(bosses.begin(), bosses.begin() + InfoAbyssArea::getBossNeoCurrent(area.id()).index - 1);
    const auto stands = stackStands(*neoUI_, isWide_ ? "boss_neo_sl" : "boss_neo_s", bosses);
    // Starts at 1 to leave the current boss, at the front, undimmed. With no stand or one the loop
    // does not run.
    for (std::size_t later = 1; later < stands.size(); ++later) dimStand(stands[later]);

    if (!akasa) return neoUI_->removeLabelOnFlag("flag_akasa");
    neoUI_->createLabelOnFlag("flag_akasa", akasa.text("name"));
    if (InfoDungeon::getAbyssInfo(akasa.integer("layer")))
        neoRewards_->showLayer(akasa.integer("layer"), akasa.integer("level"));
}
