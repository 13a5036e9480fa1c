/*
 * Drives clips on a real map frame by frame and checks what they do: lighting, depth, effects,
 * loot, portraits and layered heroes. A shared fixture loads the camp and places units by screen
 * direction around `middle`; the cases then cast effects or start flights, run a counted number of
 * frames and read back positions, counts, textures or pixels. Many expectations hold on one exact
 * frame, so inserting or dropping a `frames` call shifts the checks after it. Callbacks write to
 * locals of the case, which therefore runs its frames itself before it returns.
 */
#include "base/zlib.h"
#include "driver/clip_fixture.h"
#include "driver/screen_fixture.h"
#include "engine/files.h"
#include "engine/texture.h"
#include "model/drop/reward_info.h"
#include "runtime/game_config.h"
#include "runtime/icon_manager.h"
#include "ui/animation.h"
#include "ui/ui_layout.h"
#include "ui/ui_manager.h"
#include "world/clip/drop_item.h"
#include "world/clip/portrait_manager.h"
#include "world/map/map_effect.h"

#include <gmock/gmock.h>

namespace {

/// The paved middle of the camp.
constexpr int kSquare = 29;
/// On the cobbled road to the west, which neither the bonfire nor a building lights.
constexpr int kUnlitRoad = 20;

class ClipJourney : public ClipFixture {
protected:
    // The base fixture is set up before the map is loaded, and the view is aimed last because it
    // needs `map`.
    void SetUp() override {
        ClipFixture::SetUp();
        loadMap("camp");
        lookAt(*map, kSquare, kSquare);
    }

    /// Counted in tiles to the right and down on the screen, from its middle.
    template <class T = Unit>
    Ref<T> stand(const std::string& model, int right, int down) {
        // A step right on the screen raises the first tile coordinate and lowers the second, while
        // a step down raises both. With `middle` at 20, two tiles left is (18, 22) and one tile
        // down is (21, 21).
        return place<T>(model, middle + down + right, middle + down - right);
    }

    // Puts five of the configured item on the middle tile. The drop and the scale are set before
    // `display`, and the caller starts whichever flight it wants on the result.
    Ref<DropItem> dropDiamonds() {
        const auto item = make<DropItem>();
        const MapPoint point = map->tileToMap(middle, middle);
        item->setDrop({DropType::ITEM, ItemCount{GameConfig::zuan_item, 5}});
        item->setScale(0.5);
        item->display(map, point.x, point.y);
        return item;
    }

    // `stand` and `dropDiamonds` read this when they are called, so a case that plays elsewhere
    // changes it before placing anything.
    int middle = kSquare;
};

TEST_F(ClipJourney, AClipDarkensAwayFromATorchAndSortsByDepth) {
    middle = kUnlitRoad;
    lookAt(*map, middle, middle);
    map->setLightConfig({.min = 0.1, .radius = 0.1});
    stand<Effect>("brazier", -3, 0);
    const auto walker = stand("smith", -2, 0);
    const auto toad = stand("toad", 0, 1);
    frames(40);
    // Sampled after 40 frames beside the brazier, as the level that the later reading is compared
    // with.
    const double nearTorch = walker->darkness;
    shot("clips_by_the_torch");

    // The walker ends up 30 map units before the toad on both axes, so it must sort behind it.
    // Drawing it 30 units past the toad must then reverse the order.
    walker->getEffectGen()->move(30, {toad->x - 30, toad->y - 30});
    frames(60);
    // The value falls as the clip gets darker, hence less than.
    EXPECT_LT(walker->darkness, nearTorch - 60);
    EXPECT_LT(walker->getDepth(), toad->getDepth());
    walker->draw(toad->x + 30, toad->y + 30, true);
    EXPECT_GT(walker->getDepth(), toad->getDepth());
}

TEST_F(ClipJourney, AClipThatScrollsOutAndBackIsMadeAgain) {
    MapEffect::addSpine(*tile(kSquare, kSquare), Value::object({{"name", "gouhuo"}}));
    MapEffect::addParticle(*tile(kSquare, kSquare), Value::object({{"name", "embers"}}));
    const auto first = ClipOnMap::getUnitList({"ClipOnMap"}).at(0);
    // This is 21 tiles away on both axes, far enough for the campfire to be cleaned up. The old
    // clip is not reused, so the list is asked again after the view returns.
    lookAt(*map, 8, 8);
    frames(3);
    EXPECT_TRUE(first->isCleanedUp());
    lookAt(*map, kSquare, kSquare);
    frames(60);
    EXPECT_EQ(ClipOnMap::getUnitList({"ClipOnMap"}).at(0)->skeletons.size(), 1);
    shot("clips_campfire");
}

TEST_F(ClipJourney, AMissileHomesAndItsHitLandsOnItsFrame) {
    const auto mage = stand("sage", -3, 0);
    const auto wyrm = stand("@wyrm", 3, 0);
    const std::string flight = "missle:effect_fireball,20,40";
    // Taken from the same string that is cast, and before the target moves, so the frame counts
    // below follow the flight.
    const int flightTime = UnitEffect::getMissleTime(flight, mage, wyrm);
    bool hasLanded = false;
    mage->getEffectGen()->castEffect("action:cast,1;" + flight, wyrm, [&] {
        hasLanded = true;
        wyrm->getEffectGen()->castEffect("effect:@hit_fire_01;effect_pos:@blast_fire;action:hurt,1;quake:20", wyrm);
        wyrm->jumpWord("128", "font_dmg_");
    });
    // Fetched while the missile is in flight, so that its distance to the wyrm can still be
    // measured when it lands.
    const auto fireball = Effect::getEffect("effect_fireball");
    // The target leaves its place after the launch; a missile aimed at the old spot would miss the
    // range check below.
    wyrm->getEffectGen()->move(20, {wyrm->x + 150, wyrm->y + 150});
    frames(flightTime / 2);
    shot("clips_missile");
    // Together with the first half this makes one frame less than the flight, also when it is odd:
    // 25 gives 12 + 12 = 24. The single frame that follows must bring the hit.
    frames(flightTime - flightTime / 2 - 1);
    EXPECT_FALSE(hasLanded);
    frames();
    EXPECT_TRUE(hasLanded);
    EXPECT_LE(fireball->getRange(*wyrm), wyrm->width / 2 + 1);
    // The quake cast by the hit needs a moment to shift the map.
    frames(2);
    EXPECT_NE(map->positionOffset, engine::Vec2());
    frames(4);
    EXPECT_EQ(map->hudHighLayer->getChildCount(), 3);
    shot("clips_hit");
    frames(60);
    EXPECT_EQ(countOf("effect"), 0);
    EXPECT_EQ(mage->action, "idle");
}

TEST_F(ClipJourney, ArcsMeteorsLightningAndGhostsPlayAndGo) {
    const auto mage = stand("sage", -1, 1);
    const auto rat = stand("rat", 3, -1);
    const auto smith = stand("smith", -4, -1);
    const auto toad = stand("toad", 3, 3);
    // Counted with the four units in place but before any cast, so an equal count at the end means
    // the spells left nothing on this layer.
    const int resting = map->baseLayer->getChildCount();
    mage->getEffectGen()->castEffect("lightning:lightning_bolt,lightning_glow,2,30,6;effect:@levelup", rat);
    mage->getEffectGen()->castEffect("arc:3&-1&1&2&1.5~~~~~~~~~&9~~~~~&1&effect_ember~~~~~&90~&1&30~&200~&200~", mage);
    mage->getEffectGen()->castEffect("meteor:effect_meteor,200,30;effect_scale:@blast_ice,0.5,1.5", toad);
    // The delay of 25 before the afterimage stops equals the 25 given to the move below.
    smith->getEffectGen()->castEffect("afterimage;countdown:60;delay=25#stopAfterimage");
    smith->getEffectGen()->move(25, {smith->x, smith->y + 300});
    toad->getEffectGen()->castEffect("muscle:2");
    // Read before any frame runs. The value agrees with the 200 and 30 in the meteor string: 200 ×
    // tan 30° is about 115.47, here to the left.
    EXPECT_NEAR(Effect::getEffect("effect_meteor")->effectOffset.x, -115.5, 0.1);
    frames(20);
    EXPECT_GT(countOf("arc_effect_clip"), 10);
    shot("clips_spells");
    frames(80);
    EXPECT_EQ(countOf("effect") + countOf("arc_effect_clip"), 0);
    EXPECT_EQ(map->baseLayer->getChildCount(), resting);
}

TEST_F(ClipJourney, LootJumpsOutRisesAndFades) {
    const auto item = dropDiamonds();
    const MapPoint landing = item->position() + MapPoint{96, 0};
    item->addLastingEffect("@card_quality_4");
    bool isGone = false;
    // Landing starts the fade, and the end of the fade sets the flag. The 1, 9 and 10 frames run
    // below add up to the returned 20, so the position is compared on the landing frame.
    EXPECT_EQ(item->jump(landing, 12, 80, [&] { item->fadeUp([&] { isGone = true; }); }), 20);
    frames();
    EXPECT_NEAR(item->z, 19.22, 0.01);
    frames(9);
    shot("clips_loot");
    frames(10);
    EXPECT_EQ(item->position(), landing);
    frames(21);
    EXPECT_DOUBLE_EQ(item->z, 200);
    EXPECT_NEAR(framesUntil([&] { return isGone; }), 9, 1);
    frames(3);
    EXPECT_EQ(countOf("dropItem") + countOf("effect"), 0);
}

TEST_F(ClipJourney, LootFliesOffTheMap) {
    // One running total for all four flights. Each wait names the next total, so a flight has to
    // arrive before the next one is started.
    int arrived = 0;
    const auto count = [&] { ++arrived; };
    const auto toBag = dropDiamonds();
    toBag->flyToBag(count);
    // Checked without running a frame: the item changes parent and gives up its tile as soon as
    // the flight is called.
    EXPECT_TRUE(toBag->getParent() == scene() && !toBag->tile);
    EXPECT_THAT(framesUntil([&] { return arrived == 1; }), testing::AllOf(testing::Ge(30), testing::Le(43)));

    dropDiamonds()->flyShake(40, 80, 9, 10, count);
    frames(39);
    // The shift grows evenly to 80 over 40 frames, so after 39 it is 80 × 39 / 40 = 78 downwards
    // in value.
    EXPECT_NEAR(map->positionOffset.y, -78, 0.5);
    // 39 + 11 = 50, which is the 40 and the 10 passed to `flyShake`.
    EXPECT_EQ(framesUntil([&] { return arrived == 2; }), 11);
    // This flight leaves its item on the map; if it stayed, the count of drop items at the end
    // would not be zero.
    ClipOnMap::getUnitList({"dropItem"}).at(0)->removeFromParent();

    dropDiamonds()->flyToPrecious(count);
    frames(100);
    EXPECT_GT(countOf("arc_effect_clip"), 12);
    shot("clips_precious");
    EXPECT_NEAR(framesUntil([&] { return topPopUp() == "pop_precious"; }), 51, 1);
    settle();
    // The callback is awaited only after the popup has settled and been closed by this tap.
    tapOutside();
    EXPECT_TRUE(waitUntil([&] { return arrived == 3; }));
    dropDiamonds()->flyToResource(count);
    EXPECT_THAT(framesUntil([&] { return arrived == 4; }), testing::AllOf(testing::Ge(12), testing::Le(25)));
    frames(40);
    EXPECT_EQ(map->positionOffset, engine::Vec2());
    EXPECT_EQ(countOf("dropItem"), 0);
}

TEST_F(ClipJourney, APortraitIsDrawnOnceAndLeavesItsUnitAsItWas) {
    const auto smith = stand("smith", 0, 2);
    smith->setAction("walk");
    // Lifts and fades the unit and stops partway, so that a portrait which reset it to defaults
    // would be noticed.
    smith->getEffectGen()->castEffect("z:0,12;fadeto:0,200");
    frames(7);
    // `std::tuple` stores copies here, so `before` does not follow later changes to the unit. The
    // sprite frame is compared by identity.
    const auto state = [&] {
        return std::tuple(smith->getPosition(), smith->getColor(), smith->opacity, smith->action, smith->frame,
                          smith->bmp->getPosition(), smith->bmp->getSpriteFrame().get(), smith->getScaleX());
    };
    const auto before = state();
    double left = 200;
    // Adds the portrait to the scene, 110 further right each time, and returns its picture so that
    // textures can be compared. The first one stands at x = 310, which is where the pixel is read
    // at the end.
    const auto show = [&](const Ref<Clip>& unit, const PortraitOptions& options) {
        const auto portrait = PortraitManager::getUnitMugshot(unit, {90, 90}, options);
        portrait->setPosition(left += 110, 480);
        scene()->addChild(portrait);
        return portrait->getChildren().at(0).as<engine::Sprite>();
    };

    const auto first = show(smith, {.scale = 3});
    EXPECT_EQ(first->getTexture()->size(), engine::Size(90, 90));
    // Equal options share one texture, while `force` draws a new one.
    EXPECT_EQ(show(smith, {.scale = 3})->getTexture(), first->getTexture());
    EXPECT_NE(show(smith, {.scale = 3, .force = true})->getTexture(), first->getTexture());
    const auto smaller = show(smith, {.scale = 2.5});
    // The picture is drawn at scale 3 and then shrunk: 90 × 3 / 2.5 = 108 pixels, shown at 2.5 /
    // 3, fills 90 again.
    EXPECT_EQ(smaller->getTexture()->size(), engine::Size(108, 108));
    EXPECT_DOUBLE_EQ(smaller->getScale(), 2.5 / 3);
    EXPECT_EQ(state(), before);

    show(stand("rat", 2, 2), {});
    show(stand("hero_male", -2, 2), {.scale = 3});
    shot("clips_portraits");
    EXPECT_GT(pixel({310, 480}).r, 150); // a face
}

/// The crypt wyrm is drawn by a skeleton, which turns by its own rule and, on a map, lies in the map's layers: both its
/// portrait from its row and that of one standing on the map show its outline and its lime eye.
TEST_F(ClipJourney, ASkeletalMonstersPortraitShowsItsFace) {
    constexpr int kCryptWyrm = 101601;
    const auto standing = stand("@wyrm", 3, 0);
    frames(2);
    const std::vector<PortraitManager::Portrait> portraits{
        PortraitManager::getMonsterMugshot(kCryptWyrm, {90, 90}, {.scale = 3}),
        PortraitManager::getUnitMugshot(standing, {90, 90}, {.scale = 3})};
    // Hidden only after its portrait is taken, so its own pixels cannot be counted as part of a
    // portrait.
    standing->setVisible(false);
    for (std::size_t i = 0; i < portraits.size(); ++i) {
        ASSERT_EQ(portraits[i]->getChildren().size(), 1);
        portraits[i]->setPosition(380 + 200 * static_cast<double>(i), 320);
        scene()->addChild(portraits[i]);
    }
    shot("clips_skeleton_portrait");
    for (std::size_t i = 0; i < portraits.size(); ++i) {
        int outline = 0;
        int eye = 0;
        // The portraits are centred on x = 380 and 580 at y = 320. Starting 44 before the centre
        // and covering 88 pixels stays just inside the box of 90; every second pixel gives 44 × 44
        // samples.
        const int left = 336 + 200 * static_cast<int>(i);
        for (int x = left; x < left + 88; x += 2) {
            for (int y = 276; y < 364; y += 2) {
                const engine::Color seen = pixel({static_cast<double>(x), static_cast<double>(y)});
                // Outline means all three channels are nearly black; the eye is bright in green
                // and red with less blue. No pixel can count as both.
                if (seen.r < 40 && seen.g < 40 && seen.b < 40) ++outline;
                if (seen.g > 190 && seen.r > 150 && seen.b < 150) ++eye;
            }
        }
        EXPECT_GT(outline, 20) << "portrait " << i;
        EXPECT_GT(eye, 0) << "portrait " << i;
    }
}

TEST_F(ClipJourney, APetsPortraitComesFromItsRowAndCanBeAnimated) {
    // Supplies a pet table with a single row, so id 7 maps to the bat whatever the game's own
    // table holds.
    provideFile("res/data/pet.csv", Zlib::compress("id,model\n7,bat\n", Zlib::Framing::Wrapped));
    ASSERT_TRUE(PortraitManager::getMixedMugshot("pet", 7, {50, 50}, {.scale = 2.5, .offset = {0, -1}}));
    // The key carries the id, size, scale and offset, so changing any of these here changes the
    // name to look up. The size is 50 × 3 / 2.5 = 60.
    EXPECT_EQ(engine::TextureCache::find("Portrait#petMugshot:7_50_50_2.5_0_-1_0_1")->size(), engine::Size(60, 60));
    EXPECT_FALSE(PortraitManager::getMixedMugshot("hero", 7, {50, 50}));

    const auto animated = PortraitManager::getPetCenter(7, {60, 60}, {.isAnimation = true, .customFrameSkip = 2});
    scene()->addChild(animated);
    const auto pictures = animated->getChildren();
    EXPECT_EQ(pictures.size(), 6);
    // Skipping two frames means a picture changes on every third one. The next check also wants
    // the previous picture hidden, so the two may not overlap.
    EXPECT_EQ(framesUntil([&] { return pictures[0]->isVisible(); }), 3);
    EXPECT_EQ(framesUntil([&] { return pictures[1]->isVisible() && !pictures[0]->isVisible(); }), 3);
}

/// Every model of the pack loads, and has something to show.
TEST_F(ClipJourney, TheGallery) {
    std::vector<std::string> names;
    for (const std::string& file : engine::files::list("res/model", engine::files::Listing::FilesBelow)) {
        // The folder is the model's name: "bat/model_data.json" gives "bat". Skeleton sets get a
        // leading "@" instead.
        if (file.ends_with("/model_data.json")) names.push_back(file.substr(0, file.find('/')));
    }
    // The folder also holds the developer viewer's list of sets, which is no set.
    for (const std::string& file : engine::files::list("res/spine_set"))
        if (file != "_list.json") names.push_back("@" + file.substr(0, file.find('.')));
    constexpr std::size_t kColumns = 9;
    constexpr std::size_t kPage = kColumns * 4;
    // Each page takes up to 36 clips, and the inner loop also stops at the end of the names, so
    // the last page may be partly filled.
    for (std::size_t first = 0; first < names.size(); first += kPage) {
        const auto page = scene()->add<engine::ColorLayer>(engine::Color(70, 74, 66));
        for (std::size_t i = 0; i < kPage && first + i < names.size(); ++i) {
            const auto clip = page->add<Effect>();
            clip->load(names[first + i]);
            if (clip->spineData) clip->refreshSpine();
            clip->setScale(clip->spineData ? 1 : 1.5);
            // Nine columns run from x = 68 to 1068 and four rows from y = 520 down to 55. The
            // unsigned row offset is subtracted from a double, so it cannot wrap around.
            clip->setPosition(68.0 + 125 * (i % kColumns), 520.0 - 155 * (i / kColumns));
            clip->setAction("idle", 1);
            EXPECT_GT(clip->getActionTotalFrameTime("idle"), 0) << clip->modelName;
        }
        frames(9);
        shot(fmt::format("clips_gallery_{}", first / kPage + 1));
        // Removed before the next page is built, so pages do not pile up in the scene.
        page->removeFromParent();
    }
}

/// The avatar layers of a hero are cut to one frame grid, and the body knows where the hand is.
TEST_F(ClipJourney, AHeroIsDressedInLayers) {
    const struct {
        std::string body, clothes, hair, weapon, action;
    } heroes[] = {{"hero_male", "cloth_warrior", "hair_m2", "m_weapon_01", "atk_w"},
                  {"hero_female", "cloth_archer", "hair_f1", "m_weapon_02", "atk_a"},
                  {"hero_male", "cloth_mage", "hat_mage", "m_weapon_04", "atk_m"}};
    const auto page = scene()->add<engine::ColorLayer>(engine::Color(70, 74, 66));
    double y = 660;
    for (const auto& hero : heroes) {
        const std::pair<std::string, int> poses[] = {{"idle", 1},      {"walk", 1},      {"idle_w", 1},
                                                     {hero.action, 2}, {hero.action, 3}, {hero.action, 4},
                                                     {"sit", 1},       {"die", 6}};
        // Both start one step outside the grid, because they are advanced before use: columns
        // begin at 95 and rows at 460.
        double x = -40;
        y -= 200;
        for (const auto& [action, frame] : poses) {
            const auto figure = page->add<engine::Node>();
            figure->setPosition(x += 135, y);
            figure->setScale(2.5);
            for (const std::string& name : {hero.body, hero.clothes, hero.hair}) {
                const auto layer = figure->add<Clip>();
                layer->load(name);
                // Playback is stopped before the pose is set, so the chosen frame stays.
                layer->stopPlay();
                layer->setFrame(action, {}, frame);
                EXPECT_TRUE(layer->bmp->isVisible()) << name << " " << action;
            }
            // Poses count frames from 1 but the list starts at 0, so frame 6 of "die" is entry 5.
            // The explicit `std::size_t{0}` marks an index, as a bare 0 could also convert to a
            // pointer.
            const Value& hand = Clip::loadModel(hero.body)->avatar["vectors"][action][std::size_t{0}][frame - 1]["3"];
            const auto weapon = figure->add<Animation>();
            weapon->load(hero.weapon);
            // The hand's y runs opposite to the node's, so it is negated, and the stored angle is
            // turned by 90 degrees to fit the weapon picture.
            weapon->setPosition(hand["x"].number(), -hand["y"].number());
            weapon->setRotation(hand["a"].number() + 90);
            EXPECT_TRUE(hand.has("a"));
        }
    }
    shot("clips_heroes");
}

}
