#pragma once

#include "driver/engine_fixture.h"
#include "ui/list_of.h"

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

    /// The path of the list's item for which `matches` holds, such as "frame_bag.flag_list[3]", with its row brought
    /// into the window. The list must be a `ListOf<Item>`. A row's place depends on the width of the view and on what
    /// came before it, so a journey names a row by its data.
    template <class Item>
    std::string rowWhere(const std::string& list, const std::function<bool(const Item&)>& matches) {
        const auto found = find(list).as<ListOf<Item>>();
        if (!found) fail("{} is no list of that kind", list);
        for (int index = 1; index <= found->getItemCount(); ++index) {
            if (matches(found->getData(index))) return rowInView(list, *found, index);
        }
        fail("none of the {} items of {} is the one looked for", found->getItemCount(), list);
    }
    /// The same for the item whose cell shows exactly `shown` at that tag, of any list. Each row is brought into the
    /// window in turn, as a player scrolls to read it.
    std::string rowShowing(const std::string& list, const std::string& tag, const std::string& shown);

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
    /// Taps the topmost text that reads exactly `whole`, as `visibleTexts` gives it, or the piece of a group of texts
    /// that does.
    void tapText(const std::string& whole);
    /// Taps the shared mask, in a corner of the screen.
    void tapOutside();
    /// Steps until the screen is quiet (see `whatRuns`), and fails if it is not within `kMostSecondsToRest` of game
    /// time. This is how a journey waits for what a tap set going; a fixed wait is only for time that the game itself
    /// counts.
    void settle();
    static constexpr double kMostSecondsToRest = 10;

    /// "cn" or "en", for what is built from now on.
    virtual void setLanguage(const std::string& lang);

protected:
    void SetUp() override;
    void TearDown() override;

    /// What keeps the screen from rest, one line each: an animation of a screen, a tween of the logic clock or a timer
    /// that ends within `kSoon`, and a change of scene under way. Empty when it is quiet. Animations that go on and
    /// timers that end later are a part of the screen as it stands.
    virtual std::vector<std::string> whatRuns() const;
    static constexpr double kSoon = 1;

private:
    std::string rowInView(const std::string& list, List& shown, int index);
    engine::Vec2 pointOf(const std::string& path) const;
    void tapPath(const std::string& path);

    std::vector<std::string> toasts_;
};
