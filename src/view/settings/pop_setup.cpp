/*
 * Runs the two settings pop-ups: sliders, switches, service and account buttons, and the ways to
 * the language and line choosers. initUI() wires the controls, while refresh() and the
 * subscriptions redraw what can change meanwhile: nickname, account row and red dot. Switches come
 * in three kinds: settings held by Sound, values stored on the device through Cookie, and player
 * variables, whose mark is redrawn when the set is answered. Their components are found by tags
 * made of a prefix and the switch's name, so the names must match the layouts.
 */
#include "view/settings/pop_setup.h"

#include "engine/host.h"
#include "model/chat/online_chat.h"
#include "model/guide/info_guide.h"
#include "model/online/online_camp.h"
#include "model/params/info_params.h"
#include "model/service/info_service.h"
#include "model/user/info_user.h"
#include "model/vars/info_vars.h"
#include "runtime/config.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "runtime/emu_mode.h"
#include "runtime/game_config.h"
#include "runtime/global.h"
#include "runtime/host_bridge.h"
#include "runtime/localization.h"
#include "runtime/manager_info.h"
#include "runtime/publisher.h"
#include "runtime/sound.h"
#include "runtime/time.h"
#include "ui/alert.h"
#include "ui/pop_manager.h"
#include "ui/pop_notice.h"
#include "ui/pop_notice_input.h"
#include "ui/ui_manager.h"
#include "view/common/tiny_hint.h"
#include "view/service/frame_service.h"
#include "view/settings/account_forms.h"
#include "view/settings/choosers.h"
#include "world/map/map.h"
#include "world/unit/online_players.h"
#include "world/unit/player.h"

namespace {

constexpr double kMaskOpacity = 100;
constexpr double kMutedOpacity = 150;
constexpr double kServiceRise = 40;
constexpr const char* kDisplayLevels[] = {"高", "中", "低"};

/// The component "hint_" + name tells the text, in whichever of the two pop-ups has it.
constexpr std::pair<const char*, const char*> kHints[] = {
    {"emu", "模拟器模式下，战斗为全屏操作"},
    {"weather", "开启、关闭天气和昼夜效果（关闭可提升营地显示效率）"},
    {"online_camp", "是否在营地和钓鱼地图开启联机"},
    {"chat", "是否在主界面显示聊天信息"},
    {"display", "高特效：战斗动画帧率优先\n低特效：战斗动画速度优先"},
    {"marquee", "是否显示节日跑马灯"},
    {"gamma", "调整地图明暗度"},
    {"step", "开启、关闭脚步音效"},
    {"show_dmg", "战斗中是否显示伤害数字"},
    {"top", "地城小地图跳转时是否需要确认"},
    {"autolock", "获得橙色英雄和宠物时是否自动锁定\n否则只会自动锁定红色品质"},
    {"screen", "是否禁用设备熄屏，保持屏幕常亮"},
    {"flash", "是否允许闪白特效，否则将用黑色代替"},
    {"nodrop_saved", "是否启用地城中不能丢弃绑定装备的保护措施"},
};

void wireHints(UILayout& ui) {
    for (const auto& [name, text] : kHints) {
        const auto area = ui.getComponentByTag<UIComponent>(std::string("hint_") + name);
        // The table covers both pop-ups, so some of its names are missing from either one.
        if (!area) continue;
        area->toTouchable();
        // Holds a bare pointer on purpose: the area keeps this handler, and a counted reference in
        // it would keep the area alive through itself.
        area->addTap([area = area.get(), text = text] {
            // The area's position is in its parent's coordinates, so the parent converts it.
            TinyHint::open(area->getParent()->toScreen(area->getPosition()), getSrcText(text));
        });
    }
}

/// Wires "button_" + name, whose mark is "selected_" + name.
void wireToggle(UILayout& ui, const std::string& name, const Callback<bool()>& isOn, const Callback<void(bool)>& set) {
    ui.show("selected_" + name, isOn());
    ui.button("button_" + name, [=, &ui] {
        set(!isOn());
        // Asks again instead of assuming the opposite, so the mark shows what set() really left.
        ui.show("selected_" + name, isOn());
    });
}

// An on/off value stored on the device as 1 or 0 under `key`, while `name` finds the button and
// its mark.
struct DeviceToggle {
    const char* name;
    const char* key;
    int byDefault = 1;
    Callback<void(bool isOn)> onChange;
};

void wireToggle(UILayout& ui, const DeviceToggle& toggle) {
    // Copies the toggle, because the callers pass temporaries or locals that are gone when the
    // button is tapped. A key that was never stored reads as byDefault.
    const auto isOn = [toggle] { return Cookie::get(toggle.key).integer(toggle.byDefault) == 1; };
    wireToggle(ui, toggle.name, isOn, [toggle](bool on) {
        // Stored before onChange runs, since some of the listeners take no argument and have to
        // look the value up.
        Cookie::set(toggle.key, on ? 1 : 0, true);
        toggle.onChange(on);
    });
}

void setOnlineCamp(bool isOn) {
    // With no camp connection or no player there is nothing to enter or leave now; the stored
    // value is kept all the same.
    if (!OnlineCamp::isOnline() || !Player::current.lock()) return;
    OnlineCamp::clearAll();
    // Entering needs both the switch and a finished guide. Switched on in the middle of the guide,
    // this still takes the exit branch.
    isOn&& InfoGuide::isFin() ? OnlineCamp::tryEnter() : OnlineCamp::tryExit();
}

/// The build that the store is reviewing must offer no gift codes.
bool offersGiftCodes() {
    const std::string inReview = InfoParams::getText("ios_version");
    // An empty parameter matches no build, and the comparison counts on iOS alone. On the other
    // platforms redeem_on decides by itself.
    const bool isReviewBuild =
        !inReview.empty() && engine::platform() == engine::Platform::Ios && inReview == CONFIG.appVersion;
    return InfoParams::getValue("redeem_on") == 1 && !isReviewBuild;
}

bool isFloatHidden() {
    return Cookie::get("hide_float").integer() == 1;
}

void openService() {
    FRAME_service::open();
}

void openBinding() {
    FRAME_bind::open();
}

void explainAccountDeletion() {
    const auto callService = [] {
        HostBridge::call("Service", Value::object({{"user_id", std::to_string(*InfoUser::getID())},
                                                   {"user_name", InfoUser::getNickName()},
                                                   {"server_id", std::to_string(*InfoUser::getServerID())}}));
    };
    // The cancel button is the one that acts here, going straight to the service; the confirm
    // button only acknowledges.
    POP_notice::open(
        getSrcText("点击玩家服务>客户服务\n点击“转接人工” 将由客服为您处理"),
        {.cancelFunc = callService, .confirmDesc = getSrcText("知道了"), .cancelDesc = getSrcText("直接前往")});
}

bool checkNewName(const std::string& name) {
    // Tested first because the box opens with the current name in it, so an untouched confirm is
    // likely and must not lead to a paid change.
    if (name == InfoUser::getNickName()) {
        Alert::open(getSrcText("昵称没有变动"));
        return false;
    }
    return checkNickname(name, "名字长度超出范围");
}

void askForNewName() {
    const int price = CsvParser::getConfig("user_name_cost").integer();
    const std::string currency = CsvParser::getCsvData("item", GameConfig::zuan_item).text("name");
    const std::string question = getSrcText("是否花费[color={1}][{2}x{3}][/color]更改昵称？");
    // The question's {1} is the colour, {2} the currency's name and {3} the price, so a price of
    // 200 ends as the name followed by "x200". The name is checked by checkNewName() and sent by
    // confirmFunc.
    POP_notice_input::openCost(
        {{GameConfig::zuan_item, price}, StringUtil::replace(question, Style::goldenStr, currency, price)},
        getSrcText("更改昵称"),
        {.hintStr = StringUtil::replace(getSrcText("输入{1}-{2}位字符"), GameConfig::user_nickname_len_min,
                                        GameConfig::user_nickname_len_max),
         .defaultValue = InfoUser::getNickName(),
         .inputCheck = checkNewName,
         .confirmFunc = [](const std::string& name) { InfoUser::setName(name); }});
}

}

void POP_setup::open() {
    PopManager::open(make<POP_setup>(), {.maskOpacity = kMaskOpacity});
}

void POP_setup::initUI() {
    blockTouches("bg");
    closeButton();
    wireSliders();
    wireDisplayLevel();
    wireToggles();
    wireHints(*this);
    wireServices();
    wireAccount();
    wireChoosers();
    showTotalTime();
}

void POP_setup::refresh() {
    createLabelOnFlag("flag_user_id", *InfoUser::getID());
    refreshDimming();
    refreshNickname();
    refreshAccountRow();
    refreshRedot();
}

void POP_setup::subscribe() {
    ManagerInfo::onDataChange(this, InfoUser::kTopic, [this] {
        refreshNickname();
        // Player::current is a weak reference, and its lock() gives nothing while no player
        // exists.
        if (const auto player = Player::current.lock()) player->refreshTitle();
    });
    ManagerInfo::onDataChange(this, InfoService::kTopic, [this] { refreshRedot(); });
    // Brought about by FRAME_bind after a successful binding, which takes bt_bind off the row.
    notify::safeRegister(this, InfoUser::kGuestChange, [this] { refreshAccountRow(); });
}

void POP_setup::wireSliders() {
    createScrollerByTag("music_vol", "flag_music", [this](double volume, bool ended) {
        Sound::setMusicVolume(volume, ended);
        refreshDimming();
    });
    createScrollerByTag("sound_vol", "flag_sound", [this](double volume, bool ended) {
        // Clicks once when the knob is let go, not at each step of the drag.
        if (ended) UIManager::callTapGroup("button_click");
        Sound::setSoundVolume(volume, ended);
        refreshDimming();
    });
    createScrollerByTag("gamma_vol", "flag_gamma", [](double gamma, bool ended) {
        Sound::setGamma(gamma, ended);
        // Gives the map the value that Sound holds, not the slider's own, so that both agree.
        if (const auto map = Map::current.lock()) map->setGamma(Sound::getGamma());
    });
    // The knobs are set after the sliders exist, as they are found by their flags.
    setScollerProgressByTag("flag_music", Sound::getMusicVolume());
    setScollerProgressByTag("flag_sound", Sound::getSoundVolume());
    setScollerProgressByTag("flag_gamma", Sound::getGamma());
}

void POP_setup::wireDisplayLevel() {
    // The knob moves freely but there are just a few levels. During a drag only the label follows;
    // at the end the knob snaps to the place of the level reached.
    const auto showLevel = [this](bool snapKnob) {
        replaceLabelOnFlag("label_display_level", {getSrcText(checkedAt(kDisplayLevels, Sound::getDislayLevel()))});
        if (snapKnob) setScollerProgressByTag("flag_display", Sound::getDislayVolume());
    };
    createScrollerByTag("display_vol", "flag_display", [showLevel](double position, bool ended) {
        if (ended) UIManager::callTapGroup("button_click");
        Sound::setDislayLevel(position, ended);
        showLevel(ended);
    });
    showLevel(true);
}

void POP_setup::wireToggles() {
    // The first text finds the components, the second is the key of the stored value. Changing a
    // key would drop the choices that players have already stored under it.
    const DeviceToggle toggles[] = {
        {"weather", "showWeather", 1, [] { notify::dispatch(POP_setup::kShowWeatherChanged); }},
        {"online_camp", "isOnlineCamp", 1, setOnlineCamp},
        {"chat", "isOnlineChat", 1, [] { OnlineChat::refreshOnlineSetup(); }},
        {"emu", "emuMode", Cookie::emuModeByDefault()},
        {"marquee", "isShowMarquee", 1},
    };
    for (const DeviceToggle& toggle : toggles) wireToggle(*this, toggle);
}

void POP_setup::wireServices() {
    button("bt_other", POP_setup_other::open);
    button("bt_service", openService);
    // Without gift codes the button is hidden, and the service button rises by 40 together with
    // its red dot to close the hole.
    if (offersGiftCodes()) {
        button("bt_redeem", FRAME_redeem::open);
        return;
    }
    hide("bt_redeem");
    for (const char* tag : {"bt_service", "redot_service"})
        component(tag)->setPos({}, component(tag)->y + kServiceRise);
}

void POP_setup::wireAccount() {
    button("name_change", askForNewName);
    button("bt_bind", openBinding);
    button("bt_zhuxiao", explainAccountDeletion);
    button("bt_float", [this] {
        // Read once before the change, as it decides both the value to store and the call to the
        // host.
        const bool wasHidden = isFloatHidden();
        Cookie::set("hide_float", wasHidden ? 0 : 1, true);
        HostBridge::call(wasHidden ? "OpenFloat" : "CloseFloat");
        refreshAccountRow();
    });
    button("bt_logout",
           [] { POP_notice::open(getSrcText("确认退出当前账号吗？"), {.confirmFunc = InfoUser::logOut}); });
}

void POP_setup::wireChoosers() {
    createLabelOnFlag("flag_lang", Localization::getLangName(Localization::getLang()), {.noLocal = true});
    if (CONFIG.lang_multi) {
        tapArea("lang_bg", FRAME_select_lang::open);
    } else {
        hide("label_change_lang");
    }
    if (CONFIG.dafu) {
        button("line_change", FRAME_select_line::open);
        createLabelOnFlag("flag_line", InfoUser::gateLine);
    } else {
        // These parts are removed and not just hidden, so later code must not look them up by tag.
        for (const char* tag : {"line_change", "line_change_icon", "label_line"}) removeComponentByTag(tag);
    }
}

void POP_setup::showTotalTime() {
    createLabelOnFlag("flag_total_time", Time::showMin(InfoUser::getTotalTime()), {.noLocal = true});
    addEnterFrame("refresh_total_time", [this] {
        const std::string played = Time::showMin(InfoUser::getTotalTime());
        // This runs every frame, so the label is rebuilt only when its text has changed.
        if (played != flag("flag_total_time").text) createLabelOnFlag("flag_total_time", played, {.noLocal = true});
    });
}

void POP_setup::refreshDimming() {
    getComponentByTag("label_music")->setOpacity(Sound::getMusicVolume() == 0 ? kMutedOpacity : 255);
    getComponentByTag("label_sound")->setOpacity(Sound::getSoundVolume() == 0 ? kMutedOpacity : 255);
}

void POP_setup::refreshNickname() {
    const auto [nickname, nicklang] = InfoUser::getNickAndLang();
    // Takes the font from the nickname's own language, which may differ from the one the game is
    // shown in.
    createLabelOnFlag("flag_nickname", nickname, Style::getFontLang(nicklang).with({.noLocal = true}));
}

void POP_setup::refreshAccountRow() {
    // At most one of the three buttons shows. Binding goes first, for a guest on an sdk login;
    // then A_zhuxiao decides for bt_zhuxiao, and bt_float is left for when both are out and
    // hide_float allows it.
    const bool offersBinding = CONFIG.is_sdk_login && global.isGuest;
    show("bt_bind", offersBinding);
    show("bt_zhuxiao", !offersBinding && A_zhuxiao);
    show("bt_float", !offersBinding && !A_zhuxiao && CONFIG.hide_float);
    // Names what a tap will do, not the present state: a hidden float offers to show it.
    component("bt_float")->addLabel(isFloatHidden() ? getSrcText("显示浮窗") : getSrcText("关闭浮窗"));
}

void POP_setup::refreshRedot() {
    show("redot_service", InfoService::countRedot() > 0);
}

void POP_setup_other::open() {
    PopManager::open(make<POP_setup_other>());
}

void POP_setup_other::initUI() {
    blockTouches("bg");
    closeButton();
    // Sound keeps these two itself, so they come with their own getter and setter; the next three
    // are device toggles.
    wireToggle(*this, "step", Sound::isStepSound, Sound::setStepSound);
    wireToggle(*this, "screen", Sound::isScreenOn, Sound::setScreenOn);
    wireToggle(*this, {"show_dmg", "isShowDmg"});
    wireToggle(*this, {"top", "isTopConfirm"});
    wireToggle(*this, {"flash", "isAllowFlash"});
    wireVariable("autolock");
    wireVariable("nodrop_saved");
    wireHints(*this);
    // Rows are hidden after the wiring, because wiring shows the mark of a switch that is on and
    // would bring it back.
    if (!CONFIG.screen_lock) hideRow("screen");
    // A player without this variable gets no row for it.
    if (InfoVars::get("autolock").isNull()) hideRow("autolock");
}

/// The mark of a player variable waits for the server.
void POP_setup_other::wireVariable(const std::string& name) {
    const auto showMark = [this, name] { show("selected_" + name, InfoVars::get(name) == 1); };
    showMark();
    // Anything other than 1, a missing value included, becomes 1. The mark is drawn by the
    // callback, which reads the variable again.
    button("button_" + name,
           [this, name, showMark] { InfoVars::set(name, InfoVars::get(name) == 1 ? 0 : 1, safeFunc(showMark)); });
}

// The prefixes cover the whole row, so a part with a new prefix has to be added here as well.
void POP_setup_other::hideRow(const std::string& name) {
    for (const char* part : {"button_", "hint_", "help_", "label_", "selected_"}) hide(part + name);
}
