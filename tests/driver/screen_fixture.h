#pragma once

#include "driver/engine_fixture.h"

#include <concepts>

class UILayout;

/// An `EngineFixture` with the toolkit started, in Chinese, that finds things on the screen as tutorials do: by paths
/// such as "frame_bag.flag_list[3].bg". It also fails on a text of the code that has no English.
///
/// A path that leads nowhere is an `Error`, which ends the test and lists the screens that are open.
class ScreenFixture : public EngineFixture {
public:
    // ---- Finding

    /// A component, a member or a whole screen.
    Ref<engine::Node> find(const std::string& path) const;
    Ref<UILayout> screen(const std::string& path) const;
    /// Whether the path leads to something that is not hidden.
    bool isShown(const std::string& path) const;

    /// The layout name of the pop-up, question or notice that lies on top; "" when there is none.
    std::string topPopUp() const;

    // ---- Reading

    /// The text on a flag, the caption of a component, or all the texts of a member, one a line.
    std::string text(const std::string& path) const;
    /// Every text that is not hidden, in drawing order. The pieces of a group or of rich text are one text.
    std::vector<std::string> visibleTexts() const;
    /// Whether one of them contains `part`.
    testing::AssertionResult showsText(const std::string& part) const;
    /// Whether none of them contains Chinese.
    testing::AssertionResult showsNoChinese() const;

    /// The toasts since the last call, oldest first.
    std::vector<std::string> takeToasts();

    // ---- Acting

    using EngineFixture::tap;
    /// Lets it come to rest, then taps where it is drawn, whatever covers it. The path may name a flag.
    template <std::convertible_to<std::string> Path>
    void tap(const Path& path) {
        tapPath(path);
    }
    /// Taps the topmost text that contains `part`.
    void tapText(const std::string& part);
    /// Taps the shared mask, in a corner of the screen.
    void tapOutside();
    /// Steps past the animations with which pop-ups come and go.
    void settle();

    /// "cn" or "en", for what is built from now on.
    virtual void setLanguage(const std::string& lang);

protected:
    void SetUp() override;
    void TearDown() override;

private:
    engine::Vec2 pointOf(const std::string& path) const;
    void tapPath(const std::string& path);

    std::vector<std::string> toasts_;
};
