#pragma once

#include "engine/geometry.h"
#include "runtime/config.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/string_util.h"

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

/// A journey at the window's shape of its parameter, with both languages at hand: its player may choose one in the
/// settings, and what it draws is the one the player has chosen.
template <class Fixture>
class ShapedJourney : public Fixture, public testing::WithParamInterface<Shape> {
protected:
    /// The language that the journey draws from now on, as though the device spoke it and the player had chosen it: a
    /// new account's first choice is the device's, and an account's choice goes before the language of the build.
    void setLanguage(const std::string& lang) override {
        const std::string device = StringUtil::split(CsvParser::getCsvData("lang", lang).text("sys"), ";").front();
        this->config.set("lang_sys", device);
        CONFIG.lang_sys = device;
        Localization::setLangVar(lang);
        Fixture::setLanguage(lang);
    }

    void SetUp() override {
        Fixture::SetUp();
        this->config.set("lang_multi", true);
        // The fixture's language until the journey asks for another, as at no shape, and not the device's.
        setLanguage(CONFIG.lang);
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
