/*
 * Builds the pop-ups that take the party out of a run: the exit question, the defeat screen, and
 * the defeat screen of a shared stage. The open type picks the layout from kLooks and decides
 * which offers initOffer wires. Exits that end in a result go through exitWithResult, which takes
 * a snapshot of the bag, sends the exit, opens the result and then drops the snapshot. A defeat in
 * the SAFE form skips all that and goes straight to leaving the dungeon.
 */
#include "view/dungeon/frame_dungeon_exit.h"
#include "model/dungeon/dungeon_lifecycle.h"
#include "model/dungeon/dungeon_where.h"

#include "model/bag/info_bag.h"
#include "model/dungeon/dungeon_services.h"
#include "model/guide/info_guide.h"
#include "model/order/info_order.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/icon_manager.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/pop_notice.h"
#include "ui/ui_manager.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/dungeon/frame_dungeon_result.h"
#include "view/item/frame_item_detail.h"
#include "view/pay/frame_mooncard.h"
#include "world/map/map.h"

namespace {

using InfoDungeon::ExitKind;
using Form = WayHomePopUp::OPEN_TYPE;

constexpr double kDefeatMaskOpacity = 100;
constexpr double kDefeatZoom = 1.2;
constexpr double kDefeatZoomFrames = 30;
constexpr int kDefeatGuide = 10;

struct Look {
    const char* exitLayout;
    const char* defeatLayout;
    const char* defeatText;
};

const std::map<Form, Look> kLooks = {
    {Form::SAFE,
     {"frame_dungeon_exit", "frame_battle_lose_safe", "这不会是你旅程的终点。\n即使失败了，重新再来就行。"}},
    {Form::TP,
     {"frame_dungeon_exit_tp", "frame_battle_lose_tp",
      "这不会是你旅程的终点。\n即使战败，小浮石也可以最大限度地挽回你的损失。\n\n它会将收获安全送回营地。"}},
    {Form::MOON,
     {"frame_dungeon_exit_moon", "frame_battle_lose_moon",
      "这不会是你旅程的终点。\n即使战败，月之钥或小浮石也可以最大限度地挽回你的损失。\n\n它们会将收获安全送回营地。"}},
};

void showCount(UILayout& ui, const std::string& tag, std::int64_t count) {
    ui.createLabelOnFlag(tag, count, count == 0 ? LabelStyle{.color = Style::red} : LabelStyle());
}

void openMonthCard() {
    FRAME_mooncard::open(true);
}

// Answers a tap on the disabled moon button, which refresh shows once no return is left. An owner
// of the card hears that today's uses are spent; anyone else is offered the card.
void explainMoonKey() {
    if (InfoOrder::inMoon()) return Alert::open(getSrcText("今日次数已用完"));
    POP_notice::open(getSrcText("购买月之钥吗?\n可立即安全返回营地"), {.confirmFunc = openMonthCard});
}

// The bag is asked only in the abyss or in the dust. One stone is enough for TP; with none the
// form is MOON, whether or not the player has the key, and its plain exit is then a lossy one.
Form formOfDefeat() {
    if (InfoDungeon::getType() != InfoDungeon::TYPE::ABYSS && !InfoDungeon::inDust()) return Form::SAFE;
    return InfoBag::getItemNum(GameConfig::tp_item) > 0 ? Form::TP : Form::MOON;
}

}

void WayHomePopUp::exitWithResult(ExitKind kind) {
    // Has to come before the exit is sent, since the result names pieces by type and id and the
    // result screen looks them up here.
    InfoBag::saveBagItemInfo();
    const auto send = [kind] {
        InfoDungeon::exit(kind, [](const proto::dungeonResult& result) {
            FRAME_dungeon_result::open(result, FRAME_dungeon_result::OPEN_TYPE::EXIT);
            InfoBag::clearBagItemInfo();
        });
    };
    if (kind != ExitKind::Lossy) return send();
    POP_notice::open(getSrcText("有损返回会损失背包内物品，是否返回？"), {.confirmFunc = send});
}

// onMoon is called untested by the moon button, so whoever opens the MOON form has to pass one.
// The SAFE form gets no offer, only the blocked touches.
void WayHomePopUp::initOffer(Callback<void()> onMoon) {
    blockTouches("bg");
    if (openType == Form::TP) {
        const ItemCount stones{GameConfig::tp_item, InfoBag::getItemNum(GameConfig::tp_item)};
        createIconOnFlag("icon_tp", IconManager::getItemIcon(stones.base_id), {.fit = SCALE_TYPE::SMALL});
        showCount(*this, "flag_tp", stones.num);
        tapArea("tp_bg", [stones] { FRAME_item_detail::open(stones); });
    } else if (openType == Form::MOON) {
        const Row moonKey = CsvParser::getCsvData("rmb_member", GameConfig::moonID);
        createIconOnFlag("icon_moon", IconManager::getItemPic(moonKey.text("pic")), {.fit = SCALE_TYPE::SMALL});
        tapArea("moon_bg", openMonthCard);
        button("bt_moon", [onMoon] { onMoon(); });
        button("bt_moon_disable", explainMoonKey);
    }
}

void WayHomePopUp::refresh() {
    if (openType != Form::MOON) return;
    const int returnsLeft = InfoOrder::checkMoonSafe().left;
    showCount(*this, "flag_moon", returnsLeft);
    // Exactly one of the moon buttons shows: with 0 returns left the count turns red, bt_moon goes
    // and bt_moon_disable takes over.
    show("bt_moon", returnsLeft > 0);
    show("bt_moon_disable", returnsLeft <= 0);
}

void WayHomePopUp::subscribe() {
    ManagerInfo::onDataChange(this, InfoOrder::kTopic, [this] { refresh(); });
}

void FRAME_dungeon_exit::open(OPEN_TYPE openType, const std::string& msg, Callback<void()> onReturn,
                              Callback<void()> onMoon) {
    const auto popUp = make<FRAME_dungeon_exit>(openType);
    popUp->initOffer(std::move(onMoon));
    popUp->closeButton();
    popUp->button("bt_exit", [onReturn] { onReturn(); });
    Question::showMessage(*popUp, getSrcText(msg));
    PopManager::open(popUp);
}

FRAME_dungeon_exit::FRAME_dungeon_exit(OPEN_TYPE openType) : WayHomePopUp(kLooks.at(openType).exitLayout, openType) {}

void FRAME_battle_lose::open(Callback<void()> onComplete) {
    if (Map::current) Map::current->tweenViewZoom(kDefeatZoom, kDefeatZoomFrames);
    PopManager::open(make<FRAME_battle_lose>(formOfDefeat(), std::move(onComplete)),
                     {.maskOpacity = kDefeatMaskOpacity});
}

FRAME_battle_lose::FRAME_battle_lose(OPEN_TYPE openType, Callback<void()> onComplete)
    : WayHomePopUp(kLooks.at(openType).defeatLayout, openType), onComplete_(std::move(onComplete)) {}

void FRAME_battle_lose::initUI() {
    UIManager::addSameComponent("frame_battle_lose_abyss", {ui_title});
    // Closing by key would leave a fallen party in the dungeon with neither a retry nor an exit
    // sent.
    noCloseByKey = true;
    coverScreen();
    initOffer([this] { leave(ExitKind::WithMoonKey); });
    createLabelOnFlag("flag_desc", getSrcText(kLooks.at(openType).defeatText), {.wrap = true});
    button("bt_retry", [this] {
        onComplete_();
        InfoDungeon::retry();
    });
    // In the MOON form this is the way home without the key, so it is lossy. SAFE passes Lossy
    // too, but leave neither asks nor shows a result for it.
    button("bt_exit", [this] { leave(openType == Form::TP ? ExitKind::WithItem : ExitKind::Lossy); });
    if (InfoDungeon::getType() == InfoDungeon::TYPE::ABYSS) InfoGuide::triggerFree(kDefeatGuide);
}

void FRAME_battle_lose::leave(ExitKind kind) {
    onComplete_();
    if (openType == Form::SAFE) return InfoDungeon::exit(kind, [] { InfoDungeon::onLeave(); });
    exitWithResult(kind);
}

void FRAME_lose_online::open(Callback<void()> onComplete) {
    PopManager::open(make<FRAME_lose_online>(std::move(onComplete)), {.maskOpacity = kDefeatMaskOpacity});
}

FRAME_lose_online::FRAME_lose_online(Callback<void()> onComplete)
    : UI_base("frame_lose_online", BIG_TYPE::POP), onComplete_(std::move(onComplete)) {}

void FRAME_lose_online::initUI() {
    noCloseByKey = true;
    coverScreen();
    createLabelOnFlag("flag_desc", getSrcText("进入观察模式等待其他玩家完成任务，或者返回营地"), {.wrap = true});
    button("bt_op", [this] {
        // Without a running scene there is nothing to watch, yet the pop-up still closes and
        // reports.
        if (const auto scene = DungeonScene::running()) scene->openOpMode();
        closeSelf();
        onComplete_();
    });
}
