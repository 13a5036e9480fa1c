/*
 * Passes http and https links on to the host and logs others; open() returns its node even when
 * the link was refused.
 */
#include "runtime/web_view.h"

#include "engine/node.h"
#include "runtime/host_bridge.h"
#include "runtime/log.h"

#include <algorithm>
#include <cctype>

namespace WebView {

bool isWebLink(std::string_view url) {
    std::string scheme(url.substr(0, url.find("://")));
    // Without "://" the whole text is taken as the scheme, so equal sizes mean that there is none.
    if (scheme.size() == url.size()) return false;
    std::ranges::transform(scheme, scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme == "http" || scheme == "https";
}

void openLink(std::string_view url) {
    if (!isWebLink(url)) return Log::warn("not a web link: {}", url);
    HostBridge::call("OpenURL", url);
}

Ref<engine::Node> open(std::string_view url, engine::Rect frame) {
    auto view = make<engine::Node>();
    view->setPosition(frame.origin());
    view->setContentSize(frame.size());
    openLink(url);
    return view;
}

}
