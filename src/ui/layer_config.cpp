/*
 * Keeps two sets of tags behind two on/off questions, each answered with yes while its set holds a
 * tag. Changes run through one helper, which may dispatch the set's event, while the clear
 * functions empty a set silently.
 */
#include "ui/layer_config.h"

#include "engine/director.h"
#include "engine/scene.h"
#include "runtime/notify.h"

#include <set>

namespace LayerConfig {
namespace {

std::set<std::string> popLock;
std::set<std::string> uiExist;

void setTag(std::set<std::string>& tags, const std::string& tag, bool held, EventName eventWhenClear) {
    if (held) {
        tags.insert(tag);
        return;
    }
    // A set keeps a repeated tag once, so one release undoes any number of holds.
    tags.erase(tag);
    if (tags.empty()) ::notify::dispatch(eventWhenClear);
}

}

void addToScene(const Ref<engine::Node>& node, int depth) {
    engine::Director::runningScene()->addChild(node, depth);
}

void setPopLocked(const std::string& tag, bool locked) {
    setTag(popLock, tag, locked, kPopClear);
}

void clearPopLocked() {
    popLock.clear();
}

bool isPopLocked() {
    return !popLock.empty();
}

void setUiExist(const std::string& tag, bool exist) {
    setTag(uiExist, tag, exist, kUiClear);
}

void clearUiExist() {
    uiExist.clear();
}

bool isUiExist() {
    return !uiExist.empty();
}

}
