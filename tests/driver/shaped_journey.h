#pragma once

#include "engine/geometry.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

/// A window's shape, and whether the view fills it whole or holds the design's shape inside it.
struct Shape {
    int width;
    int height;
    bool isWindow = false;
};

inline std::string nameOf(const testing::TestParamInfo<Shape>& shape) {
    return fmt::format("{}x{}{}", shape.param.width, shape.param.height, shape.param.isWindow ? "_window" : "");
}

/// A journey at the window's shape of its parameter, with both languages at hand.
template <class Fixture>
class ShapedJourney : public Fixture, public testing::WithParamInterface<Shape> {
protected:
    void SetUp() override {
        Fixture::SetUp();
        this->config.set("lang_multi", true);
        const Shape shape = testing::WithParamInterface<Shape>::GetParam();
        if (shape.isWindow) {
            this->setWindowSize(shape.width, shape.height);
        } else {
            this->setViewSize(shape.width, shape.height);
        }
    }

    std::string suffix() const { return nameOf({testing::WithParamInterface<Shape>::GetParam(), 0}); }

    engine::Rect boxOf(const std::string& path) const { return this->find(path)->getScreenBox(); }
};
