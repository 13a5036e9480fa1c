// The neo bosses of an area, which are opened with items one after another.
#include "engine/action.h"
#include "engine/clip_node.h"
#include "model/abyss/info_abyss_area.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/shader.h"
#include "runtime/sheet_util.h"
#include "ui/alert.h"
#include "ui/text_area.h"
#include "ui/ui_manager.h"
#include "view/abyss/abyss_entry.h"
#include "view/abyss/boss_view.h"
#include "view/common/figures.h"
#include "view/common/item_lists.h"
#include "world/unit/monster.h"

namespace {

namespace action = engine::action;

constexpr double kBossNeoFadeSeconds = 0.2;
// The opacity of a cell that is first shown unselected. A cell that loses the selection later
// fades to kLeftOpacity instead.
constexpr double kUnselectedOpacity = 150;
constexpr double kLeftOpacity = 200;
constexpr double kLargestFigure = 2;
constexpr double kStandStartOpacity = 100;
// How far below its open place the description rests while closed: its y is -270 then and 0 when
// open.
constexpr double kDescDrop = 270;
constexpr double kDescSpace = 5;

class LIST_abyss_boss_neo final : public ListOf<Row> {
public:
    explicit LIST_abyss_boss_neo(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_abyss_boss_neo", .extent = 130, .topSpace = 5, .bottomSpace = 5}) {}

private:
    void onCellInit(UILayout& ui, const Row& boss, int) override {
        ui.createLabelOnFlag("flag_name", boss.text("name"));
        ui.createLabelOnFlag("flag_subtitle", boss.text("subtitle"));
        const auto figure = Figures::monster(boss.integer("model_show"));
        const UIFlag& place = ui.flag("flag_unit");
        figure->setScale(Figures::scaleToFit(*figure, place.height, kLargestFigure));
        // Taking the old figure out first lets a cell that is filled again start without one.
        ui.removeComponentByTag("figure");
        ui.setComponentToTag("figure",
                             Figures::stand(ui, figure, {place.center().x, place.y + boss.number("model_y")}));
    }

    // A first showing sets the opacity at once, while a later change fades over 0.2 seconds. Any
    // fade still running is stopped beforehand, so that it can't pull against the new value.
    void onCellSelected(UILayout& ui, const Row&, bool selected, bool isInit) override {
        ui.show("selected", selected);
        ui.setCascadeOpacity(true);
        ui.stopAllActions();
        if (isInit) return ui.setOpacity(selected ? 255 : kUnselectedOpacity);
        ui.runAction(action::fadeTo(kBossNeoFadeSeconds, selected ? 255 : kLeftOpacity));
    }

    void onCellRemove(UILayout& ui, const Row&, int) override { ui.removeComponentByTag("figure"); }
};

// The panel built around one selection: the list's selected index decides which boss's state,
// text, scores and stand show. Taps on the list and changes of the area's data both lead to
// refresh(), which works everything out again from that index.
class NeoBosses final : public AbyssEntry {
public:
    NeoBosses(Row area, Row boss)
        : AbyssEntry("frame_abyss_boss_neo"), area_(std::move(area)), boss_(std::move(boss)) {}

private:
    void initUI() override {
        createLabelOnFlag("flag_title", area_.text("boss_name"));
        const std::vector<Row> bosses = InfoAbyssArea::getBossNeoList(area_.id());
        list_ = createListOnFlag<LIST_abyss_boss_neo>("flag_list");
        list_->setSelectEnabled(true);
        list_->setTapGroup();
        list_->addTap([this] { refresh(); });
        list_->setItems(bosses);
        // refresh() and selected() dereference the selection unchecked, so the items and then an
        // index must be set before either runs.
        list_->setSelectedIndex(InfoAbyssArea::getBossNeoCurrent(area_.id()).index);
        // Built from the same vector as the list, so a stand's place matches its boss's index.
        stands_ = stackStands(*this, "boss_neo", bosses);

        costs_ = createListOnFlag<CostList>("flag_cost");
        costs_->setCols(2);
        costs_->setNumSimplify();
        rewards_ = createListOnFlag<LIST_abyss_prepare>("flag_reward_boss", 4);
        rewards_->setSpace(0, 0);
        initDesc();

        // The callback only reports success; the buttons and costs change through the subscription
        // to the data. Both buttons read the selection when tapped, not when made.
        button("bt_open",
               [this] { InfoAbyssArea::neoOpen(selected().id(), [] { Alert::open(getSrcText("开启成功")); }); });
        button("bt_enter_boss",
               [this] { enter({.layer = lair().integer("layer"), .dungeon_id = lair().id(), .speedup = 0}); });
    }

    // The description slides inside a clip placed at the window's corner, so the part moved below
    // the window is cut off. The clip reaches one unit past each edge: a window 400 wide is
    // clipped from -1 to 401.
    void initDesc() {
        const UIFlag& window = flag("flag_desc_clipping");
        const auto clip = make<engine::RectClip>();
        clip->setClipRect({-1, -1, window.width + 2, window.height + 2});
        clip->setPosition(window.x, window.y);
        addChild(clip, kLabelDepth + 1);
        descUI_ = UIManager::getUI("frame_neo_desc");
        descUI_->setPositionY(-kDescDrop);
        clip->addChild(descUI_);
        expose("descUI", descUI_);

        desc_ = descUI_->createTextAreaOnFlag("flag_desc");
        desc_->setUbbEnabled(true);
        desc_->setSpace(kDescSpace, kDescSpace);
        // Matches isDescOpen_, which starts false; switchDesc() changes both together.
        desc_->setActive(false);
        desc_->addTap([this] { switchDesc(); });
        descUI_->tapArea("bt_desc", [this] { switchDesc(); });
        descUI_->tapArea("empty_bg", [this] { switchDesc(); })->setDepth(kListDepth + 1);
        descUI_->component("arrow")->setScaleY(-descUI_->component("arrow")->getScaleY());
        Style::makeShining(descUI_->component("arrow"));
    }

    // Exactly one of three states shows: opened gives the rewards and the way in, openable gives
    // the cost and its button, and otherwise the note on what must come first. If boss 2 is
    // unopened and checkNeoPre fails for it, only "pre_limit" remains.
    void refresh() override {
        const int index = *list_->getSelectedIndex();
        const bool isOpened = InfoAbyssArea::checkNeoOpen(area_.id(), index);
        const bool canOpen = !isOpened && InfoAbyssArea::checkNeoPre(area_.id(), index);
        rewards_->setVisible(isOpened);
        show("bt_enter_boss", isOpened);
        costs_->setVisible(canOpen);
        show("bt_open", canOpen);
        show("label_cost", canOpen);
        show("pre_limit", !isOpened && !canOpen);
        if (isOpened) rewards_->showLayer(lair().integer("layer"), boss_.integer("level"));
        if (canOpen) costs_->setItems(costOf(selected()));

        desc_->setText(selected().text("desc"));
        // Must follow setText, since it measures the height of the new text.
        refreshEmpty();
        refreshStand(index);
        refreshScore(lair().integer("layer"));
    }

    /// The first scores and their average are those of the selected boss.
    void refreshScore(int layer) { showBossScores(*this, area_.id(), *list_->getSelectedIndex(), layer); }

    void subscribe() override {
        ManagerInfo::onDataChange(this, InfoAbyssArea::kTopic, [this] { refresh(); });
    }

    Row selected() const { return *list_->getSelectedItem(); }
    /// The selected boss's row of "abyss".
    Row lair() const { return CsvParser::getCsvData("abyss", selected()["abyss"]); }

    // The column pairs come back as rows with "id" and "num", which is why part.id() yields the
    // item.
    static std::vector<ItemCount> costOf(const Row& boss) {
        std::vector<ItemCount> cost;
        for (const Row& part : SheetUtil::getColumnList(boss, {"open_item_id_", "open_item_num_"}, {"id", "num"}))
            cost.push_back({part.id(), part.integer64("num")});
        return cost;
    }

    // Indices count from 1, hence the increment before the comparison. With three stands and boss
    // 2 selected, stand 1 is hidden, stand 2 gets its normal look back and fades in from 100, and
    // stand 3 shows dimmed. Without the recovery, a stand dimmed earlier would stay so once
    // selected.
    void refreshStand(int selectedIndex) {
        for (int index = 0; const auto& stand : stands_) {
            stand->stopAllActions();
            stand->setVisible(++index >= selectedIndex);
            if (index > selectedIndex) dimStand(stand);
            if (index != selectedIndex) continue;
            Shader::recover(stand);
            stand->setOpacity(kStandStartOpacity);
            stand->runAction(action::fadeIn(kBossNeoFadeSeconds));
        }
    }

    /// What the text leaves free closes the panel too.
    void refreshEmpty() {
        // With a flag 300 high and text of 120, 175 is left and the filler takes that height. Text
        // of 295 or more leaves nothing, and the filler is hidden.
        const double free = descUI_->flag("flag_desc").height - desc_->totalHeight() - kDescSpace;
        descUI_->show("empty_bg", free > 0);
        if (free > 0) descUI_->component("empty_bg")->setSize({}, free);
    }

    // Both moves go to a fixed place, so a tap during the slide stops it and still ends at 0 or
    // -270. The arrow's shining is stopped too, or it would work against the fade out; on closing,
    // the arrow restarts from opacity 0.
    void switchDesc() {
        isDescOpen_ = !isDescOpen_;
        const auto arrow = descUI_->component("arrow");
        arrow->stopAllActions();
        descUI_->stopAllActions();
        descUI_->runAction(
            action::moveTo(kBossNeoFadeSeconds, {0, isDescOpen_ ? 0 : -kDescDrop}, engine::Ease::OutSine));
        desc_->setActive(isDescOpen_);
        if (isDescOpen_) {
            arrow->runAction(action::fadeOut(kBossNeoFadeSeconds));
        } else {
            arrow->setOpacity(0);
            Style::makeShining(arrow);
        }
    }

    const Row area_;
    const Row boss_;
    bool isDescOpen_ = false;
    Ref<LIST_abyss_boss_neo> list_;
    Ref<CostList> costs_;
    Ref<LIST_abyss_prepare> rewards_;
    Ref<UILayout> descUI_;
    Ref<TextArea> desc_;
    std::vector<Ref<engine::Sprite>> stands_;
};

}

void FRAME_abyss_boss_neo::open(const Row& area, const Row& boss, const Row&) {
    make<NeoBosses>(area, boss)->present();
}
