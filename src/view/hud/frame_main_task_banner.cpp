/*
 * Shows the live activities as a strip of banners that slides behind a mask and starts over at its
 * end. A refresh takes down the former strip and its expiry check, then builds both anew from the
 * activities that have a banner. With two or more of them, a chain of actions waits, slides by one
 * width and calls itself for the next. The chain also keeps the id of the banner in view in
 * bannerActivity_, which the tap on the banner opens.
 */
#include "engine/action.h"
#include "model/actv/info_actv.h"
#include "model/guide/info_guide.h"
#include "runtime/localization.h"
#include "runtime/pic_loader.h"
#include "runtime/time.h"
#include "view/hud/frame_main_task.h"
#include "view/hud/links/task_strip_links.h"

#include <limits>

namespace action = engine::action;
using Activity = Ref<const InfoActv::Record>;

namespace {

constexpr double kShowSeconds = 3;
constexpr double kMainTaskBannerSlideSeconds = 0.2;
constexpr double kTitleLineHeight = 22;

// Empty until the tutorial is finished, which hides the button and the mask alike. An activity
// with no banner text in the current language is left out.
std::vector<Activity> activitiesWithBanner() {
    std::vector<Activity> activities = InfoGuide::isFin() ? InfoActv::getViewList() : std::vector<Activity>{};
    std::erase_if(activities, [](const Activity& one) { return Localization::getTextByLang(*one->banner).empty(); });
    return activities;
}

void addBanner(engine::Node& strip, const Activity& activity, double x) {
    const auto banner = strip.add<UILayout>("actv_banner");
    banner->setPositionX(x);
    banner->createLabelOnFlag(
        "flag_name", Localization::getTextByLang(*activity->title),
        {.valign = Style::vcenter, .wrap = true, .noLocal = true, .lineHeight = kTitleLineHeight});
    banner->hide("mask");
    PicLoader::load(Localization::getTextByLang(*activity->banner),
                    notify::safeFunc(banner.get(), [banner = banner.get()](const std::string& path) {
                        banner->show("mask");
                        banner->createPicOnFlag("mask", path, SCALE_TYPE::LARGE, UILayout::kLabelDepth);
                    }));
}

}

void FRAME_main_task::refreshBanner() {
    // Both go before the early return below, so an empty list leaves neither a strip nor a running
    // check.
    removeEnterFrame("banner_expiry");
    removeNodeOnFlag("actv_mask");
    const std::vector<Activity> activities = activitiesWithBanner();
    show("bt_actv", !activities.empty());
    show("actv_mask", !activities.empty());
    // Must follow the show of "bt_actv", whose visibility it reads.
    refreshBannerRedot();
    if (activities.empty()) return;

    const auto strip = make<engine::Node>();
    strip->setCascade(true);
    const double step = component("actv_mask")->width;
    std::vector<int> ids;
    double expiry = std::numeric_limits<double>::infinity();
    for (const Activity& activity : activities) {
        // The count of ids so far is the slot: with a step of 300 two activities stand at 0 and
        // 300, and the copy of the first at 600.
        addBanner(*strip, activity, step * static_cast<double>(ids.size()));
        ids.push_back(static_cast<int>(*activity->id));
        // The earliest end counts, since one activity running out changes the whole strip.
        expiry = std::min(expiry, InfoActv::getTime(static_cast<int>(*activity->id))->shop_time);
    }
    createNodeOnFlag("actv_mask", strip);
    bannerActivity_ = ids.front();
    if (ids.size() > 1) {
        // A copy of the first follows the last, so that the jump back cannot be seen.
        addBanner(*strip, activities.front(), step * static_cast<double>(ids.size()));
        stepBanner(strip, ids, 0);
    }
    addEnterFrame("banner_expiry", [this, expiry] {
        if (Time::now() > expiry) refreshBanner();
    });
}

void FRAME_main_task::stepBanner(const Ref<engine::Node>& strip, std::vector<int> activities, int index) {
    const auto mask = component("actv_mask");
    // Set outright and not moved on from the last place. With two banners 300 wide and the mask at
    // 0, index 1 slides from -300 to -600, where the copy shows; index 0 then puts the strip back
    // to 0.
    strip->setPositionX(mask->x - mask->width * index);
    bannerActivity_ = activities.at(index);
    const int next = (index + 1) % static_cast<int>(activities.size());
    strip->runAction(action::sequence({
        action::delay(kShowSeconds),
        action::moveBy(kMainTaskBannerSlideSeconds, {-mask->width, 0}, engine::Ease::OutSine),
        action::call([this, strip, activities, next] { stepBanner(strip, activities, next); }),
    }));
}

/// The dot goes with its button, which stands only while an activity has a banner.
void FRAME_main_task::refreshBannerRedot() {
    show("redot_actv", component("bt_actv")->isVisible() && InfoGuide::isFin() && TaskStripLinks::countActvRedot() > 0);
}
