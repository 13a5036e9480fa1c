#pragma once

#include "base/ref.h"
#include "engine/color.h"

#include <optional>
#include <string>

namespace engine {
class Node;
}

/// Visual effects, by swapping a node's GPU program. With `isRecursive` they reach all below the node, except text
/// labels and what is below those. An absent or removed node is passed over.
namespace Shader {

using Target = Ref<engine::Node>;

/// The program "shader/NAME.fsh", such as "add_1", "add_red_1" or "subtract_0.5".
void custom(const Target& node, const std::string& name, bool isRecursive = true);
void gray(const Target& node, bool isRecursive = true);
/// `lightness`, from 0 to 1, is added to each channel or taken from it.
void highlight(const Target& node, double lightness, bool isRecursive = true);
void subtract(const Target& node, double lightness, bool isRecursive = true);
/// Back to no effect.
void recover(const Target& node, bool isRecursive = true);

// These change plain sprites only.

void linearGradient(const Target& node, bool isRecursive = true);
void gradient(const Target& node, bool isRecursive = true);
void blur(const Target& node, bool isRecursive = true, double resolution = 100, double blurRadius = 10,
          double sampleNum = 5);
/// Grey without a colour.
void glow(const Target& node, bool isRecursive = true, std::optional<engine::Color> c4b = {}, double radius = 5,
          double ctime = 1, double threshold = 1);
void innerGlow(const Target& node, bool isRecursive = true);

}
