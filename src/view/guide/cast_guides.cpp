#include "base/not_built.h"
#include "runtime/global.h"
#include "runtime/notify.h"
#include "world/story/guide_manager.h"

namespace GuideManager {

void startGuideBattle(const Ref<Hero>&, Callback<void()> onComplete, const std::string&) {
    NOT_BUILT("GuideManager::startGuideBattle");
    onComplete();
}

void startGuideCancel(const Ref<Hero>&, Callback<void()> onComplete, const std::string&) {
    NOT_BUILT("GuideManager::startGuideCancel");
    onComplete();
}

void startGuideModao(int, Callback<void()> onComplete, const std::string&) {
    NOT_BUILT("GuideManager::startGuideModao");
    onComplete();
}

void startGuideItem(Callback<void()> onComplete, const std::string&) {
    NOT_BUILT("GuideManager::startGuideItem");
    onComplete();
}

void stopGuideBattle() {
    NOT_BUILT("GuideManager::stopGuideBattle");
}

void setModaoHidden(bool hidden) {
    global.modaoHidden = hidden;
    notify::dispatch(Signal<bool>{"modao_hidden"}, hidden);
}

}
