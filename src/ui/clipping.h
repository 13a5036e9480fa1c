#pragma once

#include "engine/clip_node.h"

#include <string>

namespace engine {
class Sprite;
}

/// A picture in a box that cuts it off, both as "res/clipping/<clippingName>.json" describes them.
class Clipping : public engine::RectClip {
public:
    /// `picName` is a file name with its extension.
    Clipping(std::string clippingName, std::string picName);

    /// The picture alone, scaled and placed from the box's lower left corner.
    static Ref<engine::Sprite> placePicture(const std::string& clippingName, const std::string& picName);

protected:
    void setUp() override;

private:
    std::string clippingName_;
    std::string picName_;
};
