#pragma once

#include "base/ref.h"
#include "engine/geometry.h"

#include <string_view>

namespace engine {
class Node;
}

/// Web pages. There is no embedded browser: the host opens them.
namespace WebView {

/// Whether `url` is an http or https address. No other is ever opened.
bool isWebLink(std::string_view url);

/// Asks the host to open the link.
void openLink(std::string_view url);

/// Opens the link, and returns an empty node of that frame, which the caller adds and removes.
Ref<engine::Node> open(std::string_view url, engine::Rect frame);

}
