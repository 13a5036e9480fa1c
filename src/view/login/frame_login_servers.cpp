// World mode: the list of servers, and the box that shows the chosen one.

#include "base/wire/record.h"
#include "engine/http.h"
#include "model/user/world_utils.h"
#include "net/connection.h"
#include "net/http.h"
#include "runtime/app.h"
#include "runtime/config.h"
#include "runtime/localization.h"
#include "runtime/log.h"
#include "runtime/time.h"
#include "ui/pop_confirm.h"
#include "ui/ui_manager.h"
#include "view/login/frame_login.h"
#include "view/login/frame_server_list.h"

#include <cmath>

using WorldUtils::Status;

namespace {

// Fetches the list of servers, keeps the ones already open, and settles on one before the login
// runs. The choice is the sole server, the last one played, or one picked from the list, and it
// takes effect when selectServer writes its address to CONFIG.center_addr, raises CONFIG.dafu and
// calls onSelect. Changing away from a server in use goes through a reconnect first.
constexpr double kBoxOpacity = 200;

/// Absent for an answer that is no list of servers.
std::optional<proto::serverList> readList(const Value& reply) {
    if (reply.has("err") || !reply.has("time")) return std::nullopt;
    try {
        return proto::fromValue<proto::serverList>(reply);
    } catch (const Error& error) {
        Log::warn("the list of servers cannot be read: {}", error.what());
        return std::nullopt;
    }
}

/// It need not be open yet.
std::optional<proto::serverEntry> lastServer(const proto::serverList& list) {
    if (list.player_login_info.empty()) return std::nullopt;
    // The maximum of an empty range is undefined, hence the check above. Visits at 100 to server 3
    // and at 250 to server 7 give server 7; if the list lacks it, the result is empty and the
    // player has to choose.
    const auto latest =
        std::ranges::max(*list.player_login_info, {}, [](const auto& visit) { return *visit.login_time; });
    for (const auto& server : list.server_list) {
        if (server.server_id == latest.server_id) return server;
    }
    return std::nullopt;
}

}

void FRAME_login::requestServerList(const ListRequest& request, const OnSelect& onSelect) {
    const Value form = Value::object({{"qudao_user_id", request.qudao_user_id},
                                      {"qudao_code", request.qudao_code},
                                      {"is_qudao", request.is_qudao ? 1 : 0}});
    std::string url = fmt::format("http://{}/?cmd=get_server_list", CONFIG.world_addr);
    // The fields go into the address as well as the form. Escaping keeps a character such as &
    // inside an id from starting a new parameter.
    for (const auto& [key, value] : form.members())
        url += fmt::format("&{}={}", key, engine::http::escape(value.text()));

    // Serves a failed request and an unreadable answer alike; trying again repeats the same
    // request with the same onSelect.
    const auto onFailure = safeFunc([=, this] {
        offerRelogin(getSrcText("无法连接服务器，请稍后再试"), [=, this] { requestServerList(request, onSelect); });
    });
    const auto onReply = [=, this](const Value& reply) {
        const auto list = readList(reply);
        list ? onServerList(*list, onSelect) : onFailure();
    };
    Http::request(url, form, safeFunc(onReply), {.onFailure = onFailure});
}

void FRAME_login::onServerList(const proto::serverList& reply, const OnSelect& onSelect) {
    // Drops the choice of an earlier round. With center_addr empty, selectServer has no server to
    // leave and does not reconnect.
    CONFIG.dafu = false;
    CONFIG.center_addr.clear();
    // Must come before the filter below, which compares with Time::now().
    Time::setServerTime(static_cast<double>(reply.time), static_cast<double>(reply.timezone_offset));
    serverList_ = reply.server_list;
    // At a time of 1000.7 the floor is 1000: a server with open_time 999 stays, one with 1000
    // goes. DEV_MODE keeps them all.
    std::erase_if(serverList_, [now = std::floor(Time::now())](const auto& server) {
        return !DEV_MODE && static_cast<double>(server.open_time) >= now;
    });

    if (serverList_.empty()) {
        POP_confirm::open(getSrcText("没有运行中的服务器"),
                          {.confirmFunc = MyApp::exit, .confirmDesc = getSrcText("退出")});
        return;
    }
    if (serverList_.size() == 1 && !CONFIG.shijie_force) {
        selectServer(serverList_.front(), onSelect);
        // center_addr is empty here, so selectServer applies a choice at once or not at all. If
        // dafu is still false, the server is in maintenance and not merely closing.
        if (!CONFIG.dafu) offerRelogin(getSrcText("服务器维护中"), [this] { startLogin(); });
        return;
    }
    currentServer_ = lastServer(reply);
    openServerMini(onSelect);
    currentServer_ ? selectServer(*currentServer_, onSelect) : openServerList(onSelect);
}

void FRAME_login::selectServer(const proto::serverEntry& server, const OnSelect& onSelect) {
    // May run only after a reconnect, when the reference `server` may no longer be valid, so it
    // holds its own copy of the address.
    const auto apply = [address = *server.addr, onSelect] {
        CONFIG.dafu = true;
        CONFIG.center_addr = address;
        onSelect();
    };
    const WorldUtils::ServerStatus status = WorldUtils::getStatus(server);
    const bool isOpen = status.status != Status::Maintenance;
    // Choosing the open server already in use changes nothing and starts no second login.
    if (isOpen && server.addr == CONFIG.center_addr) return;

    if (!CONFIG.center_addr.empty()) {
        closeTap2start();
        InfoUser::stopLoadInitData();
        Connection::clearFlush();
        CONFIG.center_addr.clear();
        // The return leaves apply to the reconnect; falling through would also run it at once, on
        // the old connection.
        if (isOpen) return Connection::reconnect(apply);
        Connection::reconnect();
    }
    // A server in maintenance gets a login only while it is still closing; otherwise onSelect is
    // not called.
    if (isOpen || status.isClosing) apply();
}

void FRAME_login::openServerList(const OnSelect& onSelect, bool isChange) {
    const auto onChosen = [this, onSelect](const proto::serverEntry& server) {
        // Stored and shown before the selection, so the box names the chosen server even when
        // maintenance keeps the login from starting.
        currentServer_ = server;
        refreshServerMini();
        selectServer(server, onSelect);
    };
    FRAME_server_list::open(serverList_, safeFunc(onChosen), isChange, currentServer_);
}

void FRAME_login::openServerMini(const OnSelect& onSelect) {
    // A repeated request comes through here again, so the earlier box has to go first.
    if (serverMiniUI_) serverMiniUI_->removeFromParent();
    serverMiniUI_ = addPopUp("frame_server_mini");
    serverMiniUI_->tapArea("bg", [this, onSelect] { openServerList(onSelect, true); })->setOpacity(kBoxOpacity);
    refreshServerMini();
}

void FRAME_login::refreshServerMini() {
    // With no last server the box opens before anything is chosen, and stays unlabelled until the
    // player picks one.
    if (!serverMiniUI_ || !currentServer_) return;
    const auto [status, label, isClosing] = WorldUtils::getStatus(*currentServer_);
    LabelStyle nameStyle{.noLocal = true};
    if (status == Status::Maintenance) {
        serverMiniUI_->createLabelOnFlag("flag_status", label.text, {.color = label.color});
    } else {
        // The box is reused from one choice to the next, so a maintenance label left by the
        // previous server must be taken off. The name is centred when it stands alone.
        serverMiniUI_->removeLabelOnFlag("flag_status");
        nameStyle.align = Style::center;
    }
    serverMiniUI_->createLabelOnFlag("flag_name", *currentServer_->server_name, nameStyle);
}
