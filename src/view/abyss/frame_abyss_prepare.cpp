// The entry of an ordinary layer, and the auto-pick pop-up.
#include "model/dungeon/dungeon_abyss.h"
#include "model/dungeon/dungeon_services.h"
#include "model/dungeon/dungeon_where.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/string_util.h"
#include "runtime/ta_helper.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "view/abyss/abyss_entry.h"
#include "view/common/drop_slot.h"
#include "view/common/tiny_hint.h"
#include "view/dungeon/run_entry.h"
#include "view/item/list_item_detail.h"
#include "view/monster/frame_monster_detail.h"
#include "world/clip/portrait_manager.h"

#include <cmath>

namespace {

constexpr double kHintGap = 15;
constexpr double kBorderOpacity = 175;
constexpr int kLongestMonsterText = 30;
constexpr int kCutMonsterText = 28;
/// A layer's monster is shown at three times its size, its head whole in its box.
constexpr double kMonsterScale = 3;
constexpr std::array kEnterGuideSteps{13900, 14800};

// Shows one layer's name, terrain, monster, rewards and score, and starts the run. The base class
// gets its layout name before the members exist, so that choice can rest on hasControls() but not
// on abyss_.
class LayerEntry final : public AbyssEntry {
public:
    explicit LayerEntry(Row abyss)
        : AbyssEntry(hasControls() ? "frame_abyss_prepare_speedup" : "frame_abyss_prepare"), abyss_(std::move(abyss)),
          layer_(abyss_.integer("layer")) {}

private:
    void initUI() override {
        createLabelOnFlag("flag_name", abyss_.text("name"));
        replaceLabelGroupOnFlag("flag_depth", {{abyss_.integer("level"), {.color = Style::font3}}});
        showTerrain();
        // Without an info row for the layer, the monster, the reward list and both score labels
        // are left out; the enter button is still set up.
        if (const Row info = InfoDungeon::getAbyssInfo(layer_)) {
            showMonster(info);
            createListOnFlag<LIST_abyss_prepare>("flag_reward")->showLayer(layer_, abyss_.integer("level"));
            createLabelOnFlag("flag_score", InfoHero::getTeamScore(), {.color = Style::font3});
            showStandard(*this, "flag_score_standard", layer_);
        }
        if (hasControls()) initControls();
        button("bt_enter", [this] {
            // A failed team check ends the tap here, so the guide steps are reported only for a
            // tap that goes on to enter.
            if (!RunEntry::checkFullTeam()) return;
            for (const int step : kEnterGuideSteps) TaHelper::taGuideDetail(step);
            enter({.layer = layer_, .dungeon_id = abyss_.id(), .speedup = isSpeedup});
        });
    }

    // The terrain is found in two steps: the picked abyss row gives a map_type, which is the key
    // into abyss_terrain. With more than one candidate the name is marked as unstable and the hint
    // is shown; without a pick the hint is hidden and no terrain is named.
    void showTerrain() {
        const auto pick = InfoDungeon::getLayerRandomAbyss(layer_);
        const bool isUnstable = pick && pick->candidates > 1;
        show("hint", isUnstable);
        if (!pick) return;
        const Row terrain =
            CsvParser::getCsvData("abyss_terrain", CsvParser::getCsvData("abyss", pick->id)["map_type"]);
        std::vector<GroupPiece> pieces{{terrain.text("name"), {.color = Style::font3}}};
        if (isUnstable) pieces.emplace_back(getSrcText("（不稳定）"));
        const double width = createLabelGroupOnFlag("flag_terrain", pieces).width;
        const auto hint = button("hint", [this] {
            TinyHint::openWrap(component("hint")->getScreenBox().center(),
                               getSrcText("标注为（不稳定）的深渊每次进入都会随机改变地形"));
        });
        // The hint follows the text: with the flag at x 100 and a text 80 wide, it stands at 195.
        hint->setPos(flag("flag_terrain").x + width + kHintGap, {});
    }

    /// Only a layer that the player has not got beyond tells of its monster.
    void showMonster(const Row& info) {
        // A deepest layer of 1 counts as 0, so layer 0 still shows its monster then. Otherwise the
        // layer must be at or beyond the deepest: with a deepest of 3, layer 3 shows its monster
        // and layer 2 does not.
        const int deepest = InfoDungeon::getAbyssMaxLayer() == 1 ? 0 : InfoDungeon::getAbyssMaxLayer();
        const auto border = component("monster_border");
        // One above the mugshot, which is added at kLabelDepth, so the border is drawn over the
        // picture.
        border->setDepth(kLabelDepth + 1);
        border->setOpacity(kBorderOpacity);
        std::string text = getSrcText("未知魔物");
        if (info.isSet("monster") && deepest <= layer_) {
            const int monster = info.integer("monster");
            const UIFlag& place = flag("flag_monster_icon");
            const auto mugshot =
                PortraitManager::getMonsterMugshot(monster, {place.width, place.height}, {.scale = kMonsterScale});
            mugshot->setPosition(place.center());
            addChild(mugshot, kLabelDepth);
            setComponentToTag("flag_monster_icon", mugshot);
            button("monster_border", [monster] { FRAME_monster_detail::open({.base_id = monster}); });
            text = CsvParser::getCsvData("monster", monster).text("desc");
        } else {
            createIconOnFlag("flag_monster_icon", IconManager::getHeadPic("wenhao"), {.fit = SCALE_TYPE::SMALL});
        }
        // A text of 30 characters stays whole; one of 31 is cut to 28 and an ellipsis.
        if (StringUtil::utf8len(text) > kLongestMonsterText) text = StringUtil::utf8sub(text, 1, kCutMonsterText) + "…";
        createLabelOnFlag("flag_monster_desc", text, {.valign = Style::vtop, .wrap = true});
    }

    // Must be declared before layer_, which is initialised from it.
    const Row abyss_;
    const int layer_;
};

// Lets the player choose how many of the configured item to use. The number held is read once at
// construction, and num_ runs from minNum_ to maxNum_: from 1 if the player has some, or 0 to 0 if
// there are none.
class Autopick final : public UI_base {
public:
    Autopick()
        : UI_base("frame_autopick", BIG_TYPE::POP),
          item_(CsvParser::getCsvData("item", CsvParser::getConfig("autopick_item"))),
          maxNum_(InfoItem::getNum(item_.id())), minNum_(std::min<std::int64_t>(maxNum_, 1)), num_(minNum_) {}

private:
    void initUI() override {
        blockTouches("bg");
        closeButton();
        widgetOnFlag<DropSlot>("flag_icon", "slot_01")->setDrop({DropType::ITEM, ItemCount{item_.id(), maxNum_}});
        createLabelOnFlag("flag_name", item_.text("name"), {.wrap = true});
        const auto desc = LIST_item_detail::createOn(*this);
        const bool hasDrops = desc->describe(item_);
        show("holder", hasDrops);
        show("holder_bg", hasDrops);
        if (hasDrops) desc->useHolder();

        createScrollerByTag("bar", "flag_bar", [this](double position, bool) {
            // Maps the bar's 0 to 1 onto whole numbers. With 5 held, a position of 0.6 gives
            // floor(4 * 0.6) + 1 = 3, and 1 gives 5.
            num_ = static_cast<std::int64_t>(std::floor((maxNum_ - minNum_) * position)) + minNum_;
            refreshNum();
        });
        refreshNum();
        removeLabelOnFlag("label_autopick_yes");
        if (AbyssEntry::hasControls()) AbyssEntry::showAutopickTime(*this);
        button("bt_use", [this] {
            // Reached with 0 when none are held, since minNum_ is then 0 as well.
            if (num_ <= 0) return Alert::open(getSrcText("物品数量不足"));
            InfoDungeon::autoPickAdd(num_, safeFunc([this] { closeSelf(); }));
        });
    }

    void refreshNum() {
        num_ = std::min(num_, maxNum_);
        replaceLabelOnFlag("flag_num", {num_});
        // Writes the rounded number back to the bar: 3 of 5 gives 2 / 4 = 0.5. With 0 or 1 held
        // the range is zero, so the test avoids a division by zero.
        setScollerProgressByTag("flag_bar",
                                maxNum_ > 1 ? static_cast<double>(num_ - minNum_) / (maxNum_ - minNum_) : 0);
    }

    // The order of these four matters: the count needs the item, the minimum needs the count, and
    // the starting number needs the minimum.
    const Row item_;
    const std::int64_t maxNum_;
    const std::int64_t minNum_;
    std::int64_t num_;
};

}

void FRAME_abyss_prepare::open(const Row& abyss) {
    make<LayerEntry>(abyss)->present();
}

Ref<UI_base> FRAME_autopick::open() {
    const auto popUp = make<Autopick>();
    PopManager::open(popUp);
    return popUp;
}
