/*
 * Puts a downloaded picture on a place's flag and guards against late arrivals. The address asked
 * for last lives in the place's own attachment, where `show`, `shownURL` and `forget` share it;
 * the load's callback draws only while that address still equals the one it captured.
 */
#include "view/actv/actv_picture.h"

#include "model/actv/info_actv.h"
#include "runtime/localization.h"
#include "runtime/notify.h"
#include "runtime/pic_loader.h"
#include "ui/ui_layout.h"

namespace ActvPicture {
namespace {

constexpr const char* kFlag = "pic_mask";
constexpr double kFaintHead = 128;

struct Awaited {
    std::string url;
};

}

void show(UILayout& place, const std::string& url, const Look& look) {
    std::string& awaited = place.attachment<Awaited>().url;
    // An empty address passes this test even when none was awaited, so that the flag is still
    // hidden and cleared.
    if (!url.empty() && url == awaited) return;
    // Stored before the load starts, so that a callback run at once would already find its own
    // address here.
    awaited = url;
    place.hide(kFlag);
    place.removePicOnFlag(kFlag);
    if (url.empty()) return;
    PicLoader::load(url, notify::safeFunc(&place, [&place, url, look](const std::string& path) {
                        if (place.attachment<Awaited>().url != url) return;
                        place.show(kFlag);
                        const auto picture = place.createPicOnFlag(kFlag, path, SCALE_TYPE::LARGE, look.depth);
                        if (picture && look.opacity) picture->setOpacity(*look.opacity);
                    }));
}

std::string pageURL(int actvID) {
    const auto record = InfoActv::get(actvID);
    return record ? Localization::getTextByLang(*record->page) : std::string();
}

void showHead(UILayout& cell, int actvID) {
    show(cell, pageURL(actvID), {.opacity = kFaintHead, .depth = UILayout::kLabelDepth - 1});
}

const std::string& shownURL(UILayout& place) {
    return place.attachment<Awaited>().url;
}

void forget(UILayout& place) {
    place.attachment<Awaited>().url.clear();
}

}
