/*
 * Fills the global switches of the runtime with this publisher's values: page addresses, legal
 * texts, flags and the action for an outdated client. That action is stored as a function, so the
 * channel is read and its dialog built only when something calls it.
 */
#include "app/publisher.h"

#include "runtime/app.h"
#include "runtime/config.h"
#include "runtime/global.h"
#include "runtime/host_bridge.h"
#include "runtime/localization.h"
#include "runtime/publisher.h"
#include "ui/pop_confirm.h"
#include "ui/pop_notice.h"

#include <algorithm>

namespace {

/// The channels that have a download page of their own.
constexpr std::string_view kDownloadChannels[] = {"23", "17", "24", "15", "114", "1003"};

// A channel outside the table, or an absent one, gets a box whose only action given here is to
// exit. Channel "17" gets a notice instead, whose confirm opens the download page ending in 17.
void promptReinstall() {
    const std::string channel = global.channel_type.value_or("");
    if (std::ranges::find(kDownloadChannels, channel) == std::end(kDownloadChannels)) {
        POP_confirm::open(getSrcText("当前版本过低，请前往应用商店重新下载安装"),
                          {.confirmFunc = MyApp::exit, .confirmDesc = getSrcText("退出游戏")});
        return;
    }
    // The closure holds its own copy of the url, since it can run after this function has
    // returned.
    const auto download = [url = "https://torchway.example/download/" + channel] {
        HostBridge::call("ReinstallURL", Value::object({{"app_url", ""}, {"url", url}}));
    };
    POP_notice::open(getSrcText("当前版本过低，请重新下载安装"), {.confirmFunc = download,
                                                                  .cancelFunc = MyApp::exit,
                                                                  .confirmDesc = getSrcText("前往下载"),
                                                                  .cancelDesc = getSrcText("退出游戏")});
}

}

void applyPublisherSwitches() {
    A_privacy_url = "https://torchway.example/privacy";
    A_protocol_url = "https://torchway.example/terms";
    A_zhuxiao = true;
    A_reinstall = promptReinstall;
    A_notice_channel = true;
    A_cadpa_5 = "著作权人：火炬工作室，出版单位：火炬工作室，运营单位：火炬工作室";
    A_cadpa_icp = "备案编号：[url=https://torchway.example/filing|TW-0001]";
    A_is_publisher = true;
    A_sdk_retry = true;
    CONFIG.is_ta = true;
}
