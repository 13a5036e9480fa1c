/*
 * Plays a sample skeleton and checks its events, its pose and the files behind it. The fixture
 * loads a crane, puts it in the scene and writes what its handlers hear into one list: an event as
 * its name and play, a finished play as "done" and a count. Tests move time on by frames or, in
 * one long step, by advance(), and compare that list in order.
 */
#include "engine/skeleton.h"

#include "base/error.h"
#include "driver/engine_fixture.h"
#include "driver/sample_skeleton.h"
#include "engine/skeleton_data.h"
#include "runtime/spine_helper.h"

#include <gmock/gmock.h>

using namespace engine;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

class SkeletonTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The files must be in place before createSkeleton loads them.
        provideSampleSkeleton(*this);
        crane = SpineHelper::createSkeleton("crane");
        scene()->addChild(crane);
        crane->setEventHandler(
            [this](const SkeletonEvent& event, int play) { heard.push_back(fmt::format("{} {}", event.name, play)); });
        crane->setCompleteHandler([this](int count) { heard.push_back(fmt::format("done {}", count)); });
    }

    Ref<Skeleton> crane;
    std::vector<std::string> heard;
};

}

TEST_F(SkeletonTest, EventsComeOnTheirFrameAndNoneIsLostInALongStep) {
    crane->setAnimation("swing");
    frames(29);
    EXPECT_THAT(heard, ElementsAre("attack 0"));
    frames(1);
    // A single step that runs past the end of more than one play. Each event on the way must be
    // told in order and with its own play, which counts from 0, while "done" counts the finished
    // plays from 1.
    crane->advance(0.8);
    EXPECT_THAT(heard, ElementsAre("attack 0", "over 0", "done 1", "attack 1", "over 1", "done 2", "attack 2"));
}

TEST_F(SkeletonTest, ASinglePlayEndsOnceAndAHandlerMayStartAnother) {
    crane->setAnimation("swing", false);
    crane->advance(2);
    // A play that is over stays over: this second step must add nothing to the list.
    crane->advance(2);
    // An unknown name is answered with false and does not throw.
    EXPECT_FALSE(crane->setAnimation("fly"));
    EXPECT_THAT(std::exchange(heard, {}), ElementsAre("attack 0", "over 0", "done 1"));

    // Switches the animation in the middle of a step, from within the step's own events. The
    // complete handler still writes to the list, so its staying empty shows that the abandoned
    // swing is not told as finished.
    crane->setEventHandler([this] { crane->setAnimation("idle"); });
    crane->setAnimation("swing");
    crane->advance(2);
    EXPECT_EQ(crane->getAnimation(), "idle");
    EXPECT_THAT(heard, ElementsAre());
}

TEST_F(SkeletonTest, SetsAndEventTimesComeFromTheFiles) {
    const auto pieces = SpineHelper::createUI("cranes");
    ASSERT_EQ(pieces.size(), 1);
    const SpineHelper::SetPiece& piece = pieces[0];
    EXPECT_EQ(piece.skeleton->getAnimation(), "idle");
    // The layer is multiplied by 1.0 because a braced list of doubles takes no integer variable.
    EXPECT_THAT((std::vector<double>{piece.skeleton->getScale(), piece.yoff, piece.zOffset, 1.0 * piece.layer}),
                ElementsAre(0.5, 4, -1, 2));

    EXPECT_EQ(SpineHelper::getSpineEventTime("crane", "swing", "attack"), 0.25);
    // An event that the animation lacks and a skeleton that does not exist both give 0.
    EXPECT_EQ(SpineHelper::getSpineEventTime("crane", "idle", "over"), 0);
    EXPECT_EQ(SpineHelper::getSpineEventTime("heron", "idle", "over"), 0);
    // Written only after the first lookup has failed. Reading the file now would give 1.
    provideFile("res/spine/heron/skeleton.json",
                R"({"animations": {"idle": {"events": [{"name": "over", "time": 1}]}}})");
    EXPECT_EQ(SpineHelper::getSpineEventTime("heron", "idle", "over"), 0) << "a miss is remembered too";
}

/// What it shows is the box of the pictures its bones hold now, as they are posed: the camera keeps a skeletal figure
/// clear of the HUD by it.
TEST_F(SkeletonTest, ItsShownBoxHoldsThePicturesAsTheirBonesArePosed) {
    crane->setAnimation("idle");
    // The red square reaches from -10 to 10 and the green one from 50 to 70, which makes the box
    // 80 wide.
    EXPECT_EQ(crane->shownBox(), Rect(-10, -10, 80, 20)) << "the red square at the root, the green one 60 to the right";
    // Played once, so that the step below cannot wrap round into another swing and end in a
    // different pose.
    crane->setAnimation("swing", false);
    crane->advance(1);
    const std::optional<Rect> swung = crane->shownBox();
    ASSERT_TRUE(swung);
    EXPECT_NEAR(swung->width, 20, 1e-9) << "the arm turned a quarter, the green square over the red one";
    EXPECT_NEAR(swung->height, 80, 1e-9);
    // With both pictures taken away there must be no box at all, rather than an empty one at the
    // root.
    crane->setAttachment("load", "");
    crane->setAttachment("base", "");
    EXPECT_EQ(crane->shownBox(), std::nullopt) << "no picture shows";
}

TEST(SkeletonData, AMalformedFileIsNamedWithItsFault) {
    // Wraps the given tracks in an otherwise sound skeleton whose one bone is "a", so that the
    // fault can only lie in the tracks. Doubled braces come out of fmt::format as single ones.
    const auto animating = [](const char* tracks) {
        return fmt::format(R"({{"bones": [{{"name": "a"}}], "animations": {{"idle": {{"bones": {}}}}}}})", tracks);
    };
    // In the third case the bone names itself as its parent and must be told that there is no such
    // bone, rather than form a circle. Every message has to carry the file's name as well as the
    // fault.
    const std::pair<std::string, const char*> cases[] = {
        {R"({"bones": [)", "broken.json"},
        {"{}", "needs a bone"},
        {R"({"bones": [{"name": "a", "parent": "a"}]})", "no bone \"a\""},
        {animating(R"({"b": {}})"), "no bone \"b\""},
        {animating(R"({"a": {"x": []}})"), "needs a list of keys"},
        {animating(R"({"a": {"x": [[1, 0], [0, 0]]}})"), "out of order"},
        {animating(R"({"a": {"x": [[1e99, 0]]}})"), "not a time"},
        {animating(R"({"a": {"z": [[0, 0]]}})"), "cannot be animated"},
    };
    for (const auto& [json, fault] : cases) {
        EXPECT_THAT([text = json] { SkeletonData::parse(text, "broken.json"); },
                    testing::ThrowsMessage<Error>(testing::AllOf(HasSubstr("broken.json"), HasSubstr(fault))));
    }
}
