#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/ref.h"
#include "engine/color.h"
#include "engine/image.h"
#include "engine/input.h"
#include "engine/scene.h"

namespace engine {
void PrintTo(const Vec2& point, std::ostream* out);
void PrintTo(const Size& size, std::ostream* out);
void PrintTo(const Rect& rect, std::ostream* out);
void PrintTo(const Color& color, std::ostream* out);
}

/// What every journey extends: a fresh writable folder, the built pack on the search path, stopped clocks, and an empty
/// scene running in a view of 1136 by 640. The test steps the frames and acts as a player can. It fails on any error
/// that reaches the error hook, a missing picture included. Graphics only start when a picture is asked for.
class EngineFixture : public testing::Test {
public:
    static constexpr double kFrameSeconds = 1.0 / 60;

    // ---- Time

    /// Each frame `seconds` long, as a slow display draws them.
    void frames(int count = 1, double seconds = kFrameSeconds);
    void wait(double seconds);

    /// Steps until `condition` holds, for at most `seconds` of game time, and tells whether it does.
    [[nodiscard]] bool waitUntil(const std::function<bool()>& condition, double seconds = 10);

    // ---- The screen

    Ref<engine::Scene> scene() const;

    /// Resizes the screen, which the view fills whole, in pixels. With a height of 640 these are design units too.
    void setViewSize(int width, int height);

    /// Resizes the window, in pixels, as the player does: one narrower than the design's shape has bars.
    void setWindowSize(int width, int height);

    /// Where the middle of the node's content is on the screen. The test fails if the node cannot be seen there.
    engine::Vec2 centerOf(const Ref<engine::Node>& node) const;

    // ---- The player. Every event is followed by a frame. A node is touched at its middle, whatever covers it.

    void press(engine::Vec2 point);
    void moveTo(engine::Vec2 point);
    void release();
    void tap(engine::Vec2 point);
    void tap(const Ref<engine::Node>& node);
    /// As the window passes a click on, at a pixel from the window's upper left.
    void tapWindowAt(engine::Vec2 pixel);
    void hold(engine::Vec2 point, double seconds);
    void hold(const Ref<engine::Node>& node, double seconds);

    /// Moves evenly, and lets go while still moving: a short drag is a flick.
    void drag(engine::Vec2 from, engine::Vec2 to, double seconds = 0.3);
    void drag(const Ref<engine::Node>& node, engine::Vec2 offset, double seconds = 0.3);

    void keyDown(engine::Key key);
    void keyUp(engine::Key key);
    void pressKey(engine::Key key);
    void type(const std::string& text);

    // ---- Pictures

    /// Draws the screen and saves it as build/shots/NAME.png.
    const engine::Image& shot(const std::string& name);

    /// The colour at a point of the view: of the last shot, unless a frame has passed since.
    engine::Color pixel(engine::Vec2 point);

    /// How many columns side by side of `node`'s box on the screen the picture leaves the same when the node is hidden:
    /// a node drawn whole changes every column of its words but the gaps between letters, and one that something hides
    /// leaves a wide band unchanged. Saves the two pictures as NAME and NAME_without.
    int widestBandUnchangedWithout(engine::Node& node, const std::string& name);

    /// The share of the points of `box`, every other pixel, whose colour changes plainly when `node` is hidden: how
    /// much of it shows there through what is drawn in front. Saves the two pictures as NAME and NAME_without.
    double shareShownOf(engine::Node& node, const engine::Rect& box, const std::string& name);
    /// The same for each of the boxes, from one picture with the node and one without; without a NAME it saves none.
    std::vector<double> sharesShownOf(engine::Node& node, const std::vector<engine::Rect>& boxes,
                                      const std::string& name = {});

    /// For `EXPECT_TRUE(showsColor(point, color))`. Alpha is not compared.
    testing::AssertionResult showsColor(engine::Vec2 point, engine::Color expected, int tolerance = 3);

    // ---- Files and errors

    /// Writes a file where the game finds it before the pack's.
    void provideFile(const std::string& path, std::string_view bytes);

    /// Runs `action` and returns the messages of the errors that reached the hook meanwhile. These fail nothing.
    std::vector<std::string> errorsDuring(const std::function<void()>& action);

protected:
    void SetUp() override;
    void TearDown() override;

    /// Runs at the start of every frame, once the clocks have moved: the place to let a server take its turn.
    virtual void beforeFrame() {}

    /// A folder that goes with the test, without a slash at the end. The writable folder is inside it.
    const std::string& scratchFolder() const { return scratchFolder_; }

private:
    std::string scratchFolder_;
    engine::Vec2 finger_;
    std::optional<engine::Image> picture_;
};
