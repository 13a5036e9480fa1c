/*
 * Cuts a picture off at the edges of a box, taking the box's size and the picture's scale and
 * offset from one JSON description.
 */
#include "ui/clipping.h"

#include "base/error.h"
#include "engine/sprite.h"
#include "runtime/json_parser.h"
#include "runtime/resources.h"

#include <cmath>

namespace {

Ref<const Value> readClipping(const std::string& name) {
    auto description = JsonParser::parse("res/clipping/" + name + ".json");
    // The callers dereference the result unchecked, so a missing description has to end here.
    if (!description) fail("there is no clipping '{}'", name);
    return description;
}

}

Clipping::Clipping(std::string clippingName, std::string picName)
    : clippingName_(std::move(clippingName)), picName_(std::move(picName)) {}

void Clipping::setUp() {
    RectClip::setUp();
    const auto description = readClipping(clippingName_);
    const Value& box = *description;
    setClipRect({0, 0, box["width"].number(), box["height"].number()});
    setCascade(true);
    addChild(placePicture(clippingName_, picName_));
}

Ref<engine::Sprite> Clipping::placePicture(const std::string& clippingName, const std::string& picName) {
    const auto description = readClipping(clippingName);
    const Value& box = *description;
    const Value& entry = box["clipping"][picName];
    auto picture = make<engine::Sprite>(Resources::getFinalRes("res/image/" + box["path"].text() + "/" + picName));
    // The scale is a percentage: 50 gives 0.5, and the fallback of 100 leaves the size as it is.
    picture->setScale(entry["scale"].number(100) / 100);
    // Offsets count from the middle of the box, with y downwards. In a box of 101 by 80, offsets 5
    // and 10 give x = 50 + 5 = 55 and y = 40 - 10 = 30.
    picture->setPosition(std::floor(box["width"].number() / 2) + entry["xoffset"].number(),
                         std::floor(box["height"].number() / 2) - entry["yoffset"].number());
    return picture;
}
