#pragma once

#include "base/ref.h"

#include <string>

namespace engine {
class Node;
}

/// Short side messages in three columns of at most five.
namespace Hint {

enum class POSITION : std::uint8_t { LEFT = 1, CENTER, RIGHT };

inline constexpr double kDefaultTime = 2;

/// `icon` is a picture, or empty. `time` is in seconds.
void add(POSITION position, const std::string& str, const std::string& icon = "", double time = kDefaultTime);
void left(const std::string& str, const std::string& icon = "", double time = kDefaultTime);
void center(const std::string& str, const std::string& icon = "", double time = kDefaultTime);
void right(const std::string& str, const std::string& icon = "", double time = kDefaultTime);

/// Fades out the hints beyond the fifth, and moves the others to their places.
void arrange(POSITION position);
/// Fades the hint out, and lets the others close up.
void remove(POSITION position, const Ref<engine::Node>& hint);

}
