/*
 * Runs the start of the game as one scene, from opening the installation to calling the hand-over
 * callback. Entering the scene applies the files on the device and asks for a configuration; its
 * arrival starts both the timed brand page and the updater. Those two end in either order, and the
 * later one triggers the outcome. A good outcome passes the final check and hands over, an error
 * ends in a notice, and a newly arrived update package starts a fresh scene instead. The order
 * matters at both ends: overrides are applied before the interface is initialised, and the
 * resource version is published before the application starts.
 */
#include "app/update/update_scene.h"

#include "app/entry.h"
#include "app/my_app.h"
#include "app/update/local_mode.h"
#include "app/update/updater.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/host.h"
#include "engine/scene.h"
#include "runtime/config.h"
#include "runtime/cookie.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/host_bridge.h"
#include "runtime/localization.h"
#include "runtime/resources.h"
#include "runtime/script_loader.h"
#include "runtime/ta_helper.h"
#include "ui/notice.h"
#include "ui/ui_layout.h"
#include "ui/ui_manager.h"

#include <algorithm>

namespace action = engine::action;
using engine::Platform;
using update::OVER_CODE;
using Progress = update::Updater::Progress;

namespace UpdateScene {
namespace {

constexpr double kLogoDrop = 500;
constexpr double kShadeOpacity = 100;
constexpr double kShadeSeconds = 0.5;
constexpr double kFadeSeconds = 0.3;
// Slightly longer than kFadeSeconds, so that the progress parts have faded out (0.3 s) before the
// application takes over (0.32 s).
constexpr double kHandOverSeconds = 0.32;
constexpr double kBrandSeconds = 2;
constexpr double kBrandFadeSeconds = 0.2;
constexpr int kBrandDepth = 10000;
constexpr std::string_view kMakerDomain = "torchway.example";

// Several codes share a text, so the number that showError appends tells them apart: ERR_REQUEST
// shows 18 and ERR_RESPONSE 19. ERR_FILE_MD5 (16) and ERR_FINAL_CHECK (20) take the default text.
const char* messageOf(OVER_CODE code) {
    switch (code) {
    case OVER_CODE::ERR_WRITABLE: return "无法写入设备文件，请重新启动";
    case OVER_CODE::ERR_LIST: return "无法获取更新文件列表，请重新启动";
    case OVER_CODE::ERR_LIST_WRITE: return "无法写入文件列表，请重新启动";
    case OVER_CODE::ERR_VERSION_WRITE: return "无法写入版本文件，请重新启动";
    case OVER_CODE::ERR_INPACK: return "无法读取app版本，请重新下载安装";
    case OVER_CODE::ERR_REQUEST:
    case OVER_CODE::ERR_RESPONSE: return "无法获得更新文件，请检查网络并重新启动";
    default: return "更新文件检查错误，请重新启动";
    }
}

void attribute(const char* event) {
    HostBridge::call("AfEvent", Value::object({{"eventName", event}}));
}

void fadeIn(engine::Node& node, double seconds) {
    node.setOpacity(0);
    node.runAction(action::fadeIn(seconds));
}

/// The logos of all languages lie above the view; this lowers one of them into it.
void showLogo(UILayout& page, const std::string& tag, double seconds) {
    // A page without a logo for this language falls back to "logo_en", which therefore has to
    // exist on each page passed in.
    const auto logo = page.component(page.hasComponent(tag) ? tag : "logo_en");
    logo->setPos({}, logo->y - kLogoDrop);
    fadeIn(*logo, seconds);
}

/// A brand without a page of its own gets the usual one.
std::string brandLayout() {
    // The new name goes into both CONFIG and its record, so that readers of either see the same
    // brand. It also has to come before the layout name is built from it.
    if (CONFIG.brand == "tesvar_cn") {
        CONFIG.brand = "tesvar_cn_ios";
        CONFIG.record.set("brand", CONFIG.brand);
    }
    // The publisher's page wins over a brand's own one, because the server host is tested first.
    if (CONFIG.server_host.find(kMakerDomain) != std::string::npos) return "frame_brand_publisher";
    const std::string own = "frame_brand_" + CONFIG.brand;
    return std::ranges::count(UIManager::layoutNames(), own) > 0 ? own : "frame_brand";
}

class Scene final : public engine::Scene {
public:
    explicit Scene(Callback<void()> handOver) : handOver_(std::move(handOver)) {}

private:
    void onEnter() override {
        const bool isWindows = engine::platform() == Platform::Windows;
        if (isWindows) update::adoptServerSchemas();
        const std::optional<OVER_CODE> failure = device_->open();
        // The flag is set before restarting; otherwise the next scene would find the same package
        // on the device and restart again without end.
        if (!failure && !updateModuleUpdated && device_->overridesUpdatePackage()) {
            updateModuleUpdated = true;
            return restart();
        }
        device_->applyOverrides();
        Cookie::init();
        UIManager::init();
        // The failure waits until here because the notice needs the interface. Its text is not
        // passed through getSrcText, since the language is only known once loadConfig has run.
        if (failure) return showError(messageOf(*failure), *failure);

        buildScreen();
        // The configuration may arrive after this scene has been replaced, so the callback holds
        // it weakly and then does nothing.
        const auto load = [self = weakOf(this)](const Value& config) {
            if (const auto scene = self.lock()) scene->loadConfig(config);
        };
        isWindows ? update::checkLocalMode(load) : HostBridge::call("GetConfig", {}, load);
    }

    /// In the next frame, since this scene may only just be entering.
    void restart() {
        runAfter(0, [this] { start(handOver_); });
    }

    void buildScreen() {
        ui_ = UIManager::getUI("frame_update");
        addChild(ui_);
        ui_->blockTouches("mask");
        ui_->component("shader")->setOpacity(0);
        ui_->component("shader")->runAction(action::fadeTo(kShadeSeconds, kShadeOpacity));
        ui_->createBarByTag("update_progress");
        ui_->setBarProgressByTag("update_progress", 0);
        ui_->removeLabelOnFlag("flag_version");
    }

    void loadConfig(const Value& config) {
        const std::string lang = applyConfig(config);
        const std::string logo = lang == GameConfig::default_lang ? "logo" : "logo_" + lang;
        // The default language uses "logo", and any other its own suffix, such as "logo_fr" for
        // "fr". The "logo_cn" variant applies to this page alone: the brand page below receives
        // the unchanged tag.
        showLogo(*ui_, logo == "logo" && CONFIG.is_cadpa ? "logo_cn" : logo, kFadeSeconds);
        showStatus(getSrcText("正在检查版本"));
        ui_->replaceLabelOnFlag("flag_version", {CONFIG.appVersion, device_->inpackVersion});
        initBrandPage(logo);
        ui_->hide("mask");
        MyApp::listenToBackKey(*this);
        IS_UPDATE ? prepareUpdate() : updateOver(OVER_CODE::DIRECT);
    }

    void initBrandPage(const std::string& logo) {
        const auto page = UIManager::getUI(brandLayout());
        addChild(page, kBrandDepth);
        page->setCascadeOpacity(true);
        page->blockTouches("bg");
        // The numbered logos are optional and have to run from logo_1 without a gap, since the
        // first absent number ends the loop.
        for (int n = 1; page->hasComponent(fmt::format("logo_{}", n)); ++n) {
            fadeIn(*page->component(fmt::format("logo_{}", n)), kBrandFadeSeconds);
        }
        showLogo(*page, logo, kBrandFadeSeconds);
        runAfter(kBrandSeconds, [page] {
            page->removeComponentByTag("shade_mask");
            page->runAction(action::fadeOut(kBrandFadeSeconds));
        });
        // The page starts to fade at 2 s and is removed at 2.2 s, when the fade is complete. Only
        // then may an outcome be acted on.
        runAfter(kBrandSeconds + kBrandFadeSeconds, [this, page] {
            page->removeFromParent();
            onBrandOver();
        });
    }

    void showStatus(const std::string& text) { ui_->createLabelOnFlag("flag_progress", text, {.noLocal = true}); }

    void prepareUpdate() {
        // The listeners can hold the scene by a plain pointer because the scene owns the updater,
        // and the updater drops replies that come after its own end.
        updater_ = make<update::Updater>(
            device_, update::Updater::Listeners{.onFound = [this](const Progress& all) { askForUpdate(all.bytes); },
                                                .onProgress = [this](const Progress& now) { updateProgress(now); },
                                                .onDownloaded = [this](const Progress& all) { showDone(all.bytes); },
                                                .onOver = [this](OVER_CODE code) { updateOver(code); }});
        updater_->prepareUpdate();
    }

    /// The other answer lets a developer in, and ends the game for everyone else.
    void offer(const std::string& question, const std::string& caption, Callback<void()> onAccept) {
        const auto decline = [this] { DEV_MODE ? updateOver(OVER_CODE::DIRECT) : MyApp::exit(); };
        Notice::open(question, {.confirmFunc = std::move(onAccept),
                                .cancelFunc = decline,
                                .confirmDesc = caption,
                                .cancelDesc = DEV_MODE ? getSrcText("直接进入") : getSrcText("退出游戏")});
    }

    void askForUpdate(double bytes) {
        offer(StringUtil::replace(getSrcText("更新包有{1}, 立即更新？"), update::sizeText(bytes)), getSrcText("更新"),
              [this] {
                  TaHelper::taTrack("startupdate");
                  attribute("loading_start");
                  updater_->startUpdate();
              });
    }

    void askForReinstall() {
        // Accepting opens the same question again, so a player whose build has the wrong mark
        // cannot slip past by returning from the download page.
        offer(getSrcText("当前版本过低，请重新下载安装"), getSrcText("前往下载"), [this] {
            HostBridge::call("Reinstall");
            askForReinstall();
        });
    }

    void updateProgress(const Progress& now) {
        // A total of zero bytes would divide by zero, so the bar stays empty then.
        ui_->setBarProgressByTag("update_progress", now.bytes > 0 ? now.bytesDone / now.bytes : 0);
        // The text names the file being worked on, not those finished: 3 of 10 done reads 4/10.
        // The minimum keeps the last report at 10/10 instead of 11/10.
        showStatus(StringUtil::replace(getSrcText("更新{1}/{2}(共{3})"), std::min(now.filesDone + 1, now.files),
                                       now.files, update::sizeText(now.bytes)));
    }

    void showDone(double bytes) {
        ui_->setBarProgressByTag("update_progress", 1);
        showStatus(StringUtil::replace(getSrcText("更新完毕(共{1})"), update::sizeText(bytes)));
        hasDownloaded_ = true;
    }

    void updateOver(OVER_CODE code) {
        // FINISH also comes when the server's list has nothing missing here. The flag limits the
        // event to runs that went through the download, and it is set in time because onDownloaded
        // precedes onOver.
        if (code == OVER_CODE::FINISH && hasDownloaded_) TaHelper::taTrack("finishupdate");
        code_ = code;
        // An outcome that arrives during the brand page is only stored, and onBrandOver picks it
        // up. Once the page is gone, later codes, such as a failed final check or a developer's
        // choice to go straight in, take effect at once.
        if (isBrandOver_) doUpdateOver();
    }

    void onBrandOver() {
        isBrandOver_ = true;
        if (code_) doUpdateOver();
    }

    void doUpdateOver() {
        if (code_ == OVER_CODE::FINISH || code_ == OVER_CODE::RIGHT) return endProcess();
        if (code_ == OVER_CODE::DIRECT) {
            // Nothing was asked of a resource server: the resources in effect are those on the device.
            Resources::version = device_->version;
            return entry();
        }
        if (code_ == OVER_CODE::ERR_MARK) return askForReinstall();
        showError(getSrcText(messageOf(*code_)), *code_);
    }

    static void showError(const std::string& message, OVER_CODE code) {
        Notice::err(fmt::format("{}({})", message, static_cast<int>(code)), MyApp::exit);
    }

    // Runs for RIGHT as well as FINISH, so the update's files are verified on a start that
    // downloaded nothing too. The server's version is published only after the check has passed;
    // until then the version stays the one found when the device was opened.
    void endProcess() {
        Resources::version = device_->version;
        if (!device_->finalCheck()) return updateOver(OVER_CODE::ERR_FINAL_CHECK);
        Resources::version = updater_->serverVersion().value_or(device_->version);
        // The running update code is the old one, so a downloaded update package leads to a new
        // scene and not to the application.
        if (updater_->bringsUpdatePackage()) return restart();
        attribute("loading_complete");
        entry();
    }

    void entry() {
        Resources::mark = device_->mark;
        Resources::inpackVersion = device_->inpackVersion;
        for (const char* tag : {"update_progress", "update_progress_bg", "flag_progress"}) {
            if (const auto part = ui_->getComponentByTag(tag)) part->runAction(action::fadeOut(kFadeSeconds));
        }
        runAfter(kHandOverSeconds, [this] {
            // What the update has replaced may already have been read.
            CsvParser::clearCache();
            handOver_();
        });
    }

    Callback<void()> handOver_;
    Ref<update::Installation> device_ = make<update::Installation>();
    Ref<update::Updater> updater_;
    Ref<UILayout> ui_;
    std::optional<OVER_CODE> code_;
    bool isBrandOver_ = false;
    bool hasDownloaded_ = false;
};

}

// Clearing comes before the new scene is made, because its onEnter publishes the overrides afresh
// and a later reset would wipe them.
void start(Callback<void()> handOver) {
    Resources::reset();
    ScriptLoader::forgetPackages();
    engine::Director::replaceScene(make<Scene>(std::move(handOver)));
}

}
