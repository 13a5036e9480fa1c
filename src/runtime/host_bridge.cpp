/*
 * Carries named requests to the Android or iOS host and plays videos. Android gets a static call
 * with one text, and its JSON answer is decoded before the callback sees it; iOS gets a record,
 * and the callback is handed on as it is. On other platforms a request does nothing, callback
 * included. A video runs in a scene node on iOS and in the host on Android; elsewhere it counts as
 * played at once.
 */
#include "runtime/host_bridge.h"

#include "base/json.h"
#include "engine/director.h"
#include "engine/host.h"
#include "engine/scene.h"
#include "engine/video_node.h"
#include "runtime/log.h"

using engine::Platform;
namespace host = engine::host;

namespace HostBridge {
namespace {

std::string methodFor(std::string_view name) {
    return fmt::format("{}{}", host::kMethodPrefix, name);
}

bool isBare(const Value& params) {
    return params.isText() || params.isNumber();
}

void logFailure(std::string_view name, host::Status status) {
    // A failed call is only logged; nothing here calls the callback in its place.
    if (status != host::Status::Ok) Log::warn("host call {} failed with code {}", name, static_cast<int>(status));
}

/// The text itself is never logged: it may hold a token.
host::TextHandle decoding(std::string_view name, const OnAnswer& callback) {
    // The name is copied because the answer may arrive after the caller's text is gone.
    return [name = std::string(name), callback](const std::string& json) {
        if (!callback) return;
        const auto record = Json::tryDecode(json);
        if (!record) Log::warn("the host's answer to {} is not JSON", name);
        // An answer that can't be decoded still reaches the callback, as an empty record.
        callback(record.value_or(Value::object()));
    };
}

}

void call(std::string_view name, const Value& params, OnAnswer callback) {
    Value record = params.isNull() ? Value::object() : params;
    if (engine::platform() == Platform::Android) {
        const std::string text = isBare(params) ? params.text() : Json::encode(record);
        logFailure(name, host::callStatic(host::kBridgeClass, methodFor(name), {text}, decoding(name, callback)));
    } else if (engine::platform() == Platform::Ios) {
        // iOS takes records only, so a bare 5 travels as {"param": 5}, with the event name added
        // next.
        if (isBare(params)) record = Value::object({{"param", params}});
        record.set("event", name);
        logFailure(name, host::callController(methodFor(name), record, std::move(callback)));
    }
}

void registerCallback(std::string_view name, OnAnswer callback) {
    // This one event is registered under its prefixed name, the others under the plain one.
    const std::string event = name == "SwitchAccount" ? methodFor(name) : std::string(name);
    if (engine::platform() == Platform::Android) {
        logFailure(name,
                   host::callStatic(host::kBridgeClass, methodFor("Register"), {event}, decoding(name, callback)));
    } else if (engine::platform() == Platform::Ios) {
        const Value record = Value::object({{"event", event}});
        logFailure(name, host::callController(host::kRegisterHandler, record, std::move(callback)));
    }
}

}

void ExternalGeneral::exit() {
    if (engine::platform() == Platform::Android) host::callStatic(host::kBasicClass, "exit");
}

void Notification::refreshNotification() {}

namespace VideoPlayer {
namespace {

constexpr const char* kOpeningVideo = "res/video/piantou.mp4";
constexpr int kDepth = 2000;

// Weak, so a node that goes away with its scene isn't kept alive from here.
Weak<engine::VideoNode> player;
Callback<void()> onPlayed;

void playInScene(Callback<void()> onComplete) {
    const auto node = make<engine::VideoNode>(engine::Director::screenSize(),
                                              engine::VideoNode::Options{.keepAspectRatio = true, .fullScreen = true});
    node->setPosition(engine::Director::viewSize().center());
    engine::Director::runningScene()->addChild(node, kDepth);
    player = node;
    // Set before `play`, since `stop` is also the end handler and finds the node and the callback
    // in these two variables.
    onPlayed = std::move(onComplete);
    node->play(kOpeningVideo, stop);
}

}

void playVideo(const std::string& path, Callback<void()> onComplete) {
    // Ends a video still running in the scene first, so its callback runs before the new one
    // starts.
    stop();
    if (engine::platform() == Platform::Ios) {
        playInScene(std::move(onComplete));
    } else if (engine::platform() == Platform::Android) {
        host::callStatic(host::kVideoClass, "playVideo", {path}, onComplete);
    } else {
        onComplete();
    }
}

void stop() {
    // Both variables are emptied before the callback runs, so it may start another video without
    // this call wiping the new state. If the node is already gone, the callback is dropped
    // uncalled.
    const auto node = std::exchange(player, {}).lock();
    const auto onComplete = std::exchange(onPlayed, {});
    if (!node) return;
    node->removeFromParent();
    onComplete();
}

}
