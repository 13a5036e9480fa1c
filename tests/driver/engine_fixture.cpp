/*
 * Turns the steps of a test into input events and frames. Each input method sends its event and
 * then plays a frame through frames(), which moves the clock, gives beforeFrame() its turn, steps
 * the director and drops the last picture. A picture is captured when asked for and kept until a
 * frame or a resize, so that many calls of pixel() read one capture. SetUp and TearDown set and
 * release engine state that is shared by the whole process.
 */
#include "driver/engine_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "base/error.h"
#include "driver/paths.h"
#include "engine/clock.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/pointer.h"
#include "runtime/sound.h"

using namespace engine;

namespace {

/// A Wednesday noon in the game's home zone, far from any daily or weekly reset.
constexpr double kStartTime = 1'718'164'800;
// In seconds east of UTC: 28800, which turns the start time, 04:00 UTC, into 12:00.
constexpr int kZoneOffset = 8 * 3600;

// Rounds to the nearest frame: 0.3 seconds are 18 frames, and 0.005 seconds are none.
int framesIn(double seconds) {
    return static_cast<int>(std::lround(seconds / EngineFixture::kFrameSeconds));
}

std::string makeScratchFolder() {
    std::string path = std::filesystem::temp_directory_path() / "torchway-test-XXXXXX";
    // mkdtemp writes the folder's name over the six X's in place, so it needs a string of our own
    // that ends in them.
    if (!mkdtemp(path.data())) fail("cannot make a folder like {}", path);
    return path;
}

}

// GoogleTest finds these printers by the namespace of the argument, so they must stay in engine.
// Failure messages then show readable values.
void engine::PrintTo(const Vec2& point, std::ostream* out) {
    *out << fmt::format("({}, {})", point.x, point.y);
}

void engine::PrintTo(const Size& size, std::ostream* out) {
    *out << fmt::format("{} x {}", size.width, size.height);
}

void engine::PrintTo(const Rect& rect, std::ostream* out) {
    *out << fmt::format("{} x {} at ({}, {})", rect.width, rect.height, rect.x, rect.y);
}

void engine::PrintTo(const Color& color, std::ostream* out) {
    *out << fmt::format("rgba({}, {}, {}, {})", color.r, color.g, color.b, color.a);
}

void EngineFixture::SetUp() {
    // Installed first, so that an error in the rest of the setup fails the test too.
    setErrorHook([](const std::exception& error) {
        ADD_FAILURE() << "An error reached the hook: " << error.what() << "\n" << tracebackOf(error);
    });
    scratchFolder_ = makeScratchFolder();
    files::setWritableFolder(scratchFolder_ + "/player");
    Sound::init(); // the settings stored in this folder, where an earlier test may have changed its own
    const std::string provided = scratchFolder_ + "/provided";
    // Each root is listed a second time with its res folder, so a file is found both as
    // "res/data/x.csv" and as "data/x.csv".
    files::setSearchPaths({provided, provided + "/res", paths::pack(), paths::pack() + "/res"});

    // Without a window the touches are a finger's, whatever an earlier test of the process made them.
    Input::setPointerMouse(false);
    clock::freeze();
    clock::setWall(kStartTime);
    clock::setZoneOffset(kZoneOffset);

    const WindowOptions window;
    setViewSize(window.width, window.height);
    Director::replaceScene(make<Scene>());
    // A step of no length, so the test begins with the clock still at the start time.
    Director::step(0);
}

void EngineFixture::TearDown() {
    // The engine shuts down while the hook and the folder are still there: an error on the way out
    // still fails the test, and a late write finds its place.
    Director::shutDown();
    setErrorHook({});
    std::filesystem::remove_all(scratchFolder_);
}

void EngineFixture::frames(int count, double seconds) {
    for (int frame = 0; frame < count; ++frame) {
        // The clock moves before anything else, so that beforeFrame() and the step both see the
        // new frame's time.
        clock::advance(seconds);
        beforeFrame();
        Director::step(seconds);
        picture_.reset();
    }
}

void EngineFixture::wait(double seconds) {
    frames(framesIn(seconds));
}

// The condition is tested before the time, so one that already holds costs no frame. Half a frame
// is taken off the end so that rounding in the clock cannot add a frame: for 0.05 seconds the end
// lies at 2.5 frames, and a condition that never holds gets exactly three.
bool EngineFixture::waitUntil(const std::function<bool()>& condition, double seconds) {
    // A condition may play frames of its own (a tap, a settle), so the wait is measured on the clock, not in turns.
    const double end = clock::monotonic() + seconds - kFrameSeconds / 2;
    while (!condition()) {
        if (clock::monotonic() >= end) return false;
        frames();
    }
    return true;
}

Ref<Scene> EngineFixture::scene() const {
    return Director::runningScene();
}

void EngineFixture::setViewSize(int width, int height) {
    Director::resize(width, height);
    picture_.reset();
}

void EngineFixture::setWindowSize(int width, int height) {
    Director::fitWindow(width, height);
    picture_.reset();
}

Vec2 EngineFixture::centerOf(const Ref<Node>& node) const {
    const Vec2 center = node->toScreen(node->getContentSize().center());
    // These expectations record a failure but do not stop, so the point is returned and the touch
    // still happens.
    EXPECT_TRUE(node->isShown()) << "The node is hidden or not in the running scene";
    EXPECT_TRUE(Rect({}, Director::viewSize()).contains(center))
        << "The node is off the screen, at " << testing::PrintToString(center);
    return center;
}

void EngineFixture::press(Vec2 point) {
    // Remembered because release() takes no point: the finger lifts where it last was.
    finger_ = point;
    Input::touch(TouchPhase::Began, point);
    frames();
}

void EngineFixture::moveTo(Vec2 point) {
    finger_ = point;
    Input::touch(TouchPhase::Moved, point);
    frames();
}

void EngineFixture::release() {
    Input::touch(TouchPhase::Ended, finger_);
    frames();
}

void EngineFixture::tap(Vec2 point) {
    // A hold of no length still plays two frames, one after the touch begins and one after it
    // ends.
    hold(point, 0);
}

void EngineFixture::tap(const Ref<Node>& node) {
    tap(centerOf(node));
}

void EngineFixture::tapWindowAt(Vec2 pixel) {
    // Goes through the window's own pixels and leaves finger_ unchanged, so it does not combine
    // with moveTo() or release().
    Director::touchInWindow(TouchPhase::Began, pixel);
    frames();
    Director::touchInWindow(TouchPhase::Ended, pixel);
    frames();
}

void EngineFixture::hold(Vec2 point, double seconds) {
    press(point);
    wait(seconds);
    release();
}

void EngineFixture::hold(const Ref<Node>& node, double seconds) {
    hold(centerOf(node), seconds);
}

void EngineFixture::drag(Vec2 from, Vec2 to, double seconds) {
    const int steps = std::max(1, framesIn(seconds));
    press(from);
    // Each move takes one frame, and the last lands exactly on the target. Over 0.3 seconds, a
    // drag of 180 units makes 18 moves of 10. A duration of zero still makes one move.
    for (int step = 1; step <= steps; ++step) moveTo(from + (to - from) * step / steps);
    release();
}

void EngineFixture::drag(const Ref<Node>& node, Vec2 offset, double seconds) {
    // The middle is taken once, before the touch, because the node may move along with the finger.
    const Vec2 from = centerOf(node);
    drag(from, from + offset, seconds);
}

void EngineFixture::keyDown(Key key) {
    Input::key({.key = key, .pressed = true});
    frames();
}

void EngineFixture::keyUp(Key key) {
    Input::key({.key = key, .pressed = false});
    frames();
}

void EngineFixture::pressKey(Key key) {
    keyDown(key);
    keyUp(key);
}

void EngineFixture::type(const std::string& text) {
    Input::text(text);
    frames();
}

// Always captures anew. The returned image is the fixture's own and lasts only until the next
// frame, resize or capture, so copy it to compare it with a later one.
const Image& EngineFixture::shot(const std::string& name) {
    picture_ = Director::capture();
    std::filesystem::create_directories(paths::shots());
    picture_->savePng(fmt::format("{}/{}.png", paths::shots(), name));
    return *picture_;
}

int EngineFixture::widestBandUnchangedWithout(Node& node, const std::string& name) {
    // The box is measured once, while the node is as the test left it, so both pictures are read
    // at the same points.
    const Rect box = node.getScreenBox();
    const auto columns = [&](const std::string& picture) {
        shot(picture);
        std::vector<std::vector<Color>> found;
        for (double x = box.x; x < box.right(); ++x) {
            found.emplace_back();
            for (double y = box.y; y < box.top(); ++y) found.back().push_back(pixel({x, y}));
        }
        return found;
    };
    const bool wasVisible = node.isVisible();
    const auto with = columns(name);
    // No frame is played between the two pictures, so nothing else has moved on and the
    // differences come from the node.
    node.setVisible(false);
    const auto without = columns(name + "_without");
    node.setVisible(wasVisible);
    int unchanged = 0;
    int widest = 0;
    for (std::size_t column = 0; column < with.size(); ++column) {
        // Counts the current run and starts over at a changed column: same, same, changed, same
        // counts 1, 2, 0, 1, and the widest is 2.
        unchanged = with[column] == without[column] ? unchanged + 1 : 0;
        widest = std::max(widest, unchanged);
    }
    return widest;
}

double EngineFixture::shareShownOf(Node& node, const Rect& box, const std::string& name) {
    return sharesShownOf(node, {box}, name).front();
}

std::vector<double> EngineFixture::sharesShownOf(Node& node, const std::vector<Rect>& boxes, const std::string& name) {
    constexpr double kStep = 2;
    constexpr int kPlainChange = 30;
    const auto points = [&](const std::string& picture) {
        // Tests name and not picture, which is "_without" for the second capture even when no name
        // was given.
        if (name.empty()) {
            picture_ = Director::capture();
        } else {
            shot(picture);
        }
        std::vector<std::vector<Color>> found;
        for (const Rect& box : boxes) {
            found.emplace_back();
            // Both pictures are sampled in the same order, so equal indexes mean the same point. A
            // box of 100 by 50 gives 1250 points.
            for (double y = box.y; y < box.top(); y += kStep) {
                for (double x = box.x; x < box.right(); x += kStep) found.back().push_back(pixel({x, y}));
            }
        }
        return found;
    };
    const bool wasVisible = node.isVisible();
    const auto with = points(name);
    node.setVisible(false);
    const auto without = points(name + "_without");
    node.setVisible(wasVisible);
    const auto changed = [](const Color& one, const Color& other) {
        // The differences of the three channels are added up: 10 in each makes 30 and does not
        // count, while 11, 10 and 10 do.
        return std::abs(one.r - other.r) + std::abs(one.g - other.g) + std::abs(one.b - other.b) > kPlainChange;
    };
    std::vector<double> shares;
    for (std::size_t box = 0; box < boxes.size(); ++box) {
        std::size_t count = 0;
        for (std::size_t at = 0; at < with[box].size(); ++at) count += changed(with[box][at], without[box][at]);
        // A box without points has a share of 0, which also avoids dividing by zero.
        shares.push_back(with[box].empty() ? 0 : static_cast<double>(count) / static_cast<double>(with[box].size()));
    }
    return shares;
}

Color EngineFixture::pixel(Vec2 point) {
    if (!picture_) picture_ = Director::capture();
    const PixelBox screen = Director::screenArea();
    const Size view = Director::viewSize();
    // The view may fill only part of the picture, so the point is scaled to that area and moved by
    // its corner.
    const int column = screen.x + static_cast<int>(point.x * screen.width / view.width);
    // The view counts y upwards and the picture counts rows downwards. In an area 640 high, with a
    // view of the same height, y 0 is the area's row 639 and y 639 its row 0. A y equal to the
    // view's height would fall outside.
    const int row = screen.y + screen.height - 1 - static_cast<int>(point.y * screen.height / view.height);
    const Pixel found = picture_->at(column, row);
    return {found.r, found.g, found.b, static_cast<double>(found.a)};
}

testing::AssertionResult EngineFixture::showsColor(Vec2 point, Color expected, int tolerance) {
    const Color found = pixel(point);
    // The channel that is furthest off decides: (10, 20, 30) against (12, 20, 26) differs by 4 and
    // fails a tolerance of 3.
    const int difference =
        std::max({std::abs(found.r - expected.r), std::abs(found.g - expected.g), std::abs(found.b - expected.b)});
    auto result = difference <= tolerance ? testing::AssertionSuccess() : testing::AssertionFailure();
    return result << testing::PrintToString(point) << " shows " << testing::PrintToString(found) << " against "
                  << testing::PrintToString(expected);
}

void EngineFixture::provideFile(const std::string& path, std::string_view bytes) {
    // A failed assertion returns from this method only, so the calling test runs on.
    ASSERT_TRUE(files::write(fmt::format("{}/provided/{}", scratchFolder_, path), bytes));
}

std::vector<std::string> EngineFixture::errorsDuring(const std::function<void()>& action) {
    std::vector<std::string> messages;
    // The new hook writes to a local list, so it must not stay installed. The one it replaces is
    // kept and put back, after which errors fail the test again.
    const ErrorHook strict = setErrorHook([&](const std::exception& error) { messages.emplace_back(error.what()); });
    protect(action);
    setErrorHook(strict);
    return messages;
}
