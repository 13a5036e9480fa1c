/*
 * Shows the dust season as a hub with two tabs, the season page and a ranking, and also offers the
 * season page as a pop-up of its own. The hub turns the season state into a list of typed tabs,
 * builds the page of a type when it is first shown, and from then on only switches visibility. The
 * season page redraws from the same state and runs a per-frame countdown that triggers the next
 * redraw when its time is over. Changes of the dust data reach both through their subscriptions.
 */
#include "view/dust/frame_dust.h"

#include "model/dungeon/dungeon_maps.h"
#include "model/dust/info_dust.h"
#include "model/hero/info_hero.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/string_util.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/list_of.h"
#include "ui/pop_manager.h"
#include "ui/pop_msg.h"
#include "view/common/tab_list.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/dust/frame_dust_ranking.h"

namespace {

constexpr double kTabHeight = 80;
constexpr double kInfoTextSize = 20;
constexpr const char* kCountdown = "countdown";

using STATE = InfoDust::STATE;

}

/// The tabs of the dust hubs.
class LIST_dust_tag final : public ListOf<FRAME_dust::Tab> {
public:
    explicit LIST_dust_tag(const engine::Rect& box)
        : ListOf(box, {.cell = "cell_dust_tab", .extent = kTabHeight, .isBounc = false}) {}

    void setDustID(int id) { dustID_ = id; }

private:
    void setUp() override {
        ListOf::setUp();
        setSelectEnabled(true);
    }

    void onCellInit(UILayout& ui, const Item& tab, int) override {
        ui.hide("redot");
        labelTab(ui, tab.label);
    }

    void onCellSelected(UILayout& ui, const Item&, bool selected, bool) override { showTabSelected(ui, selected); }

    int dustID_ = 0;
};

// ---- The hub

bool FRAME_dust::showFull() {
    // The states listed here are those before the end; in all others the hub offers the final
    // ranking instead.
    const STATE state = InfoDust::getState().state;
    return state == STATE::TO_BEGIN || state == STATE::BEGAN || state == STATE::TO_END;
}

void FRAME_dust::open(int defaultTab) {
    if (!InfoDust::showNav()) return;
    // The tabs can be offered while no season is named; the id is then 0.
    PopManager::open(make<FRAME_dust>(InfoDust::getState().id.value_or(0), defaultTab));
}

void FRAME_dust::initUI() {
    blockTouches("bg");
    closeButton();
    tabs_ = createListOnFlag<LIST_dust_tag>("flag_tag_list");
    tabs_->setDustID(dustID_);
    tabs_->setTapGroup();
    tabs_->addTap([this](const auto& tap) {
        // Tapping the tab already shown changes nothing, so its page is not touched.
        if (tap.index == tab_) return;
        tab_ = tap.index;
        tabs_->setSelectedIndex(tab_);
        showContent();
    });
    refreshTabs();
    showContent();
}

void FRAME_dust::subscribe() {
    ManagerInfo::onDataChange(this, InfoDust::kTopic, [this] {
        // The tabs come first, because the content is looked up in `shown_`. A change of state can
        // swap the type behind the second tab.
        refreshTabs();
        showContent();
    });
}

void FRAME_dust::refreshTabs() {
    const std::string name = CsvParser::getCsvData("dust", dustID_).text("name", getSrcText("尘封之地"));
    const std::string ranking = getSrcText("排行榜");
    // Both rankings share the second place and the same label; only the type differs. When the
    // season ends under an open ranking, tab 2 goes from type 1 to type 2 and the final page takes
    // over.
    shown_ = {{name, 0}, showFull() ? Tab{ranking, 1} : Tab{ranking, 2}};
    // Keeps a tab number from outside within the strip: with two tabs, 0 becomes 1 and 5 becomes
    // 2.
    tab_ = std::clamp(tab_, 1, static_cast<int>(shown_.size()));
    tabs_->setItems(shown_);
    tabs_->setSelectedIndex(tab_);
}

void FRAME_dust::showContent() {
    if (tab_ < 1 || tab_ > std::ssize(shown_)) return;
    const int type = shown_[tab_ - 1].type;
    // A page is built once for each type and kept, so going back to a tab shows the same page
    // again.
    if (!contents_.contains(type)) {
        Ref<UILayout> content;
        if (type == 0) content = make<FRAME_dust_main>(dustID_, std::nullopt);
        if (type == 1) content = make<FRAME_dust_ranking>(dustID_, std::nullopt);
        if (type == 2) content = make<FRAME_dust_ranking_over>(dustID_, std::nullopt);
        // Placed beside the pages built before, which stay hidden but alive: a flag's own node would take their place.
        const engine::Rect box = flag("flag_iframe").rect();
        // The page is a child of the hub and not of the flag, so the flag's origin is added to the
        // position the page already has.
        content->setPosition(box.origin() + content->getPosition());
        addChild(content, kLabelDepth);
        expose(type == 0 ? "main" : "ranking", content);
        contents_[type] = content;
    }
    for (const auto& [kind, content] : contents_) content->setVisible(kind == type);
}

// ---- The season page

void FRAME_dust_main::open() {
    const auto season = InfoDust::getState();
    if (!season.id) return;
    PopManager::open(make<FRAME_dust_main>(*season.id, "frame_dust_main"));
}

void FRAME_dust_main::initUI() {
    // Two layouts share this class, the pop-up and the hub's tab, so parts that one of them may
    // lack are looked for before they are wired.
    if (hasComponent("bg")) blockTouches("bg");
    if (hasComponent("close_pb")) closeButton();
    if (hasComponent("bt_go")) button("bt_go", [this] { go(); })->setTapGroup("button_click");
    button("bt_info", [this] {
        POP_msg::open(CsvParser::getCsvData("dust", dustID_).text("desc"),
                      {.size = kInfoTextSize, .align = Style::left});
    })->setTapGroup("button_click");
    tapArea("time_bg", [] {
        // The state is read at the time of the tap, as it may have moved on since the page was
        // built. Only an announced or a closing season has a time to tell; in other states the tap
        // shows nothing.
        const auto season = InfoDust::getState();
        const std::string when = StringUtil::mdtFormat(static_cast<double>(season.nextTime));
        if (season.state == STATE::TO_BEGIN) POP_msg::open(StringUtil::replace(getSrcText("开放时间为{1}"), when));
        if (season.state == STATE::TO_END) POP_msg::open(StringUtil::replace(getSrcText("结束时间为{1}"), when));
    })->setTapGroup("bg_click");
    const Row season = CsvParser::getCsvData("dust", dustID_);
    // In its well, under the title and the info button that stand on it.
    createPicOnFlag("pic_mask", IconManager::getDustPic(season.text("pic")), SCALE_TYPE::LARGE,
                    component("pic_well")->getDepth());
    if (getFlagByTag("flag_title")) createLabelOnFlag("flag_title", season.text("name"), {.noLocal = true});
}

void FRAME_dust_main::refresh() {
    refreshState(false);
}

void FRAME_dust_main::subscribe() {
    ManagerInfo::onDataChange(this, InfoDust::kTopic, [this] { refresh(); });
}

// Starts by hiding all five labels and dropping the old time and frame task, so nothing of the
// previous state remains, then builds up the present one. `byCountdown` is true when the countdown
// itself asked for the redraw.
void FRAME_dust_main::refreshState(bool byCountdown) {
    const auto season = InfoDust::getState();
    for (int n = 1; n <= 5; ++n) hide("label_state_" + std::to_string(n));
    removeLabelOnFlag("flag_time");
    shownTime_.clear();
    removeEnterFrame(kCountdown);

    const bool isPlayable = season.state == STATE::BEGAN || season.state == STATE::TO_END;
    if (hasComponent("bt_go")) show("bt_go", isPlayable);
    // Label 4 stands when the current season is not the one of this page or no season is named: a
    // page for season 7 shows it while the state reports season 8.
    int label = 4;
    if (season.id == dustID_) {
        if (season.state == STATE::TO_BEGIN) label = 1;
        if (season.state == STATE::BEGAN) label = 2;
        if (season.state == STATE::TO_END) label = 3;
        if (season.state == STATE::ENDED) label = 5;
    }
    show("label_state_" + std::to_string(label));
    if (season.state != STATE::TO_BEGIN && season.state != STATE::TO_END) return;

    const auto tick = [this, next = season.nextTime](bool isFirst) {
        const double left = static_cast<double>(next) - Time::now();
        if (left < 0) return refreshState(true);
        const std::string text = Time::showMin(left);
        // The task runs each frame, but the label is made anew only when its text changes. The
        // first tick writes it in any case.
        if (!isFirst && text == shownTime_) return;
        shownTime_ = text;
        createLabelOnFlag("flag_time", text);
    };
    // After a redraw by the countdown the first tick waits for the next frame. If the state has
    // not moved on and `nextTime` is still past, a tick at once would call this function again
    // without end.
    if (!byCountdown) tick(true);
    addEnterFrame(kCountdown, [tick](double) { tick(false); });
}

void FRAME_dust_main::go() {
    if (InfoHero::countTeam() < GameConfig::hero_team_num)
        return Alert::open(StringUtil::replace(getSrcText("队伍不满{1}人"), GameConfig::hero_team_num));
    InfoDust::enterPrepare(dustID_, [](const proto::dungeonRun& result) {
        // The run is handed to the dungeon model before the scene is opened on it.
        InfoDungeon::enterStage(result);
        DungeonScene::enterDungeon(DungeonScene::ENTER_TYPE::NEW);
    });
}
