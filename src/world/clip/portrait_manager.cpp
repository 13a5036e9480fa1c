/*
 * Draws units into small cached textures and hands them out as nodes for the interface. Pictures
 * of a living unit go through unitPicture, which poses it for the moment of drawing; pictures of
 * someone known only by an id or a record go through portray, which makes a unit only when
 * something has to be drawn. Both meet in drawIntoCache and cachedPicture, which share the texture
 * cache and `finalScales` under one key. A key therefore has to name whatever changes the picture,
 * or two looks would share one texture.
 */
#include "world/clip/portrait_manager.h"

#include "base/callback.h"
#include "base/ref.h"
#include "base/wire/record.h"
#include "engine/geometry.h"
#include "engine/image.h"
#include "engine/render_texture.h"
#include "engine/skeleton.h"
#include "engine/texture.h"
#include "engine/upscale.h"
#include "proto/records/hero.h"
#include "proto/records/union.h"
#include "runtime/csv_parser.h"
#include "runtime/frame_looper.h"
#include "runtime/game_config.h"
#include "runtime/random.h"
#include "runtime/sheet_util.h"
#include "world/clip/clip_on_map.h"
#include "world/gwar/hero_gwar.h"
#include "world/unit/hero.h"
#include "world/unit/monster.h"
#include "world/unit/npc.h"

#include <algorithm>
#include <cmath>

namespace PortraitManager {
namespace {

using engine::Vec2;

// Used by unitPicture when the unit has no portrait point, and by portray whenever the caller
// gives no scale.
constexpr double kDefaultScale = 3;
/// In pixels of a hero's model.
constexpr double kHeadWidth = 25;
/// The picture width that a model's own portrait scale is meant for.
constexpr double kStandardWidth = 64;
constexpr int kLargestUpscale = 6;
constexpr int kAvatarLayers = 10;

/// The scale at which each cached texture is shown, by its key.
std::map<std::string, double> finalScales;

/// One picture to be drawn.
struct Shot {
    TYPE type;
    Size size;
    double scale;
    double angle; ///< radians
    Vec2 offset;
    int frame = 1;
};

// ---- Units that exist only to be portrayed. They are on no map, and in no registry of their kind.

Ref<Clip> heroForPortrait(const wire::RecordView& heroInfo) {
    const auto hero = make<Hero>();
    hero->setInfo(make<proto::heroInfo>(proto::convert<proto::heroInfo>(heroInfo)));
    return hero;
}

Ref<Clip> gwarHeroForPortrait(const wire::RecordView& heroInfo) {
    const auto hero = make<HeroGwar>();
    hero->setInfo(std::make_shared<const proto::gwarHeroInfo>(proto::convert<proto::gwarHeroInfo>(heroInfo)));
    return hero;
}

Ref<Clip> npcForPortrait(const std::string& npcId) {
    const auto npc = make<Npc>();
    npc->setID(npcId, {}, true);
    return npc;
}

Ref<Clip> chanceForPortrait(const std::string& chanceId) {
    const auto chance = make<Npc>();
    chance->noAddInstance = true;
    chance->setChanceID(chanceId);
    return chance;
}

Ref<Clip> monsterForPortrait(const std::string& monsterId) {
    const auto monster = make<Monster>();
    // A fixed seed gives the same random numbers for each portrait, which suits a cache key that
    // holds only the monster's id. It is set before setInfo, so that it is in place by then.
    monster->random = make<Random>(1);
    monster->setInfo({.base_id = Cell::parse(monsterId).integer()});
    // Comes after setInfo, so that this scale is the one that stands.
    monster->setScale(1);
    return monster;
}

std::string joined(std::initializer_list<double> numbers) {
    std::string text;
    // The underscore keeps neighbours apart: without it, 6 and 432 would read the same as 64 and
    // 32.
    for (const double number : numbers) text += "_" + numberText(number);
    return text;
}

/// Puts a unit into its idle pose, plain and at the model's own size, for as long as it lives.
class Sitting {
public:
    // The old state is saved in the initialiser list, before the body changes anything. `placed_`
    // must stay declared ahead of `opacity_`, which is read through it.
    Sitting(Clip& unit, double angle, int frame)
        : unit_(unit), placed_(dynamic_cast<ClipOnMap*>(&unit)), position_(unit.getPosition()),
          nodeScale_(unit.getScaleX(), unit.getScaleY()), color_(unit.getColor()), isVisible_(unit.isVisible()),
          opacity_(placed_ ? placed_->opacity : unit.bmp->getOpacity()), exScale_(unit.exScale), angle_(unit.angle),
          z_(unit.z), action_(unit.action), frame_(unit.frame) {
        unit.setColor(engine::kWhite);
        unit.setVisible(true);
        unit.setOpacity(255);
        unit.setExScale(1);
        // Cancels the scale that the map gives its units, so that one model pixel is one canvas
        // pixel.
        unit.rawSetScale(placed_ && placed_->mapScale != 0 ? 1 / placed_->mapScale : 1);
        pose("idle", frame, angle, 0);
    }

    ~Sitting() {
        unit_.setExScale(exScale_);
        unit_.setPosition(position_);
        unit_.setColor(color_);
        unit_.setVisible(isVisible_);
        unit_.setOpacity(opacity_);
        // The saved node scale is put back after setExScale, so that it stands whatever that call
        // did to it.
        unit_.setScaleX(nodeScale_.x);
        unit_.setScaleY(nodeScale_.y);
        pose(action_, frame_, angle_, z_);
    }

    // A copy would restore the unit a second time, perhaps after it had moved on.
    Sitting(const Sitting&) = delete;
    Sitting& operator=(const Sitting&) = delete;

private:
    void pose(const std::string& action, int frame, double angle, double z) {
        unit_.action = action;
        unit_.z = z;
        unit_.forceAction(action, frame, angle);
        unit_.setAvatarZ(frame);
    }

    Clip& unit_;
    const ClipOnMap* placed_;
    Vec2 position_;
    Vec2 nodeScale_;
    engine::Color color_;
    bool isVisible_;
    double opacity_;
    double exScale_;
    double angle_;
    double z_;
    std::string action_;
    int frame_;
};

/// -1 where the unit shows the other way round from a model at angle 0, whose facing the portrait point is taken in.
int mirrorOf(const Clip& unit, double angle) {
    // A skeleton turns by its own rule, so its picture is read from how it is drawn.
    if (const auto* placed = dynamic_cast<const ClipOnMap*>(&unit); placed && !placed->skeletons.empty()) {
        return placed->skeletons.front().node->getScaleX() < 0 ? 1 : -1;
    }
    // Both factors are signs of mirroring, so the product is -1 only if exactly one of the two
    // directions is mirrored.
    return unit.getDirection(angle).scale * unit.getDirection(0).scale;
}

/// Where in the canvas the unit stands, before the offset.
Vec2 footPoint(const Clip& unit, const Shot& shot, Size canvas) {
    const Vec2 middle{std::floor(canvas.width / 2), std::floor(canvas.height / 2)};
    if (shot.type == TYPE::STANDING) return middle;
    const bool isMugshot = shot.type == TYPE::MUGSHOT;
    if (!unit.portraitInfo) {
        // Without a portrait point the head is placed by the unit's height: its top goes 8 pixels
        // above the middle for a mugshot, or 4 above the upper edge for a centred picture. The
        // foot point often ends up below the canvas.
        const double top = isMugshot ? canvas.height / 2 + 8 : canvas.height + 4;
        return {middle.x, std::floor(top - unit.height)};
    }
    // The point counts y downwards and the canvas upwards, so moving the foot by this shift brings
    // the point to the middle. With a middle of (32, 32), a point of (5, -30) and no mirroring,
    // the foot goes to (27, 2), and the point 5 to the right and 30 above it lands on (32, 32).
    const Vec2 shift{-unit.portraitInfo->x * mirrorOf(unit, shot.angle), unit.portraitInfo->y};
    if (isMugshot) return middle + shift;
    // Halving the sum moves the foot by only half the shift, so more of the body stays in view
    // than in a mugshot.
    return {std::floor((canvas.width + shift.x) / 2), std::floor((canvas.height + shift.y) / 2)};
}

void drawIntoCache(Clip& unit, const Shot& shot, const std::string& key) {
    // The unit is drawn at its own pixel size and then enlarged by a whole factor from 1 to 6; the
    // rest is left to the scale of the sprite. A scale of 2.5 gives factor 3 and a final scale of
    // about 0.83, and a scale of 8 gives factor 6 and about 1.33.
    const int factor = static_cast<int>(std::clamp<double>(std::floor(shot.scale + 0.5), 1, kLargestUpscale));
    const Size canvas{shot.size.width / shot.scale, shot.size.height / shot.scale};
    engine::RenderTexture target(static_cast<int>(std::ceil(canvas.width)), static_cast<int>(std::ceil(canvas.height)));
    {
        // Lives only for this block, so the unit has its old look back before the texture is made.
        // footPoint has to run inside it, because mirrorOf reads a skeleton as it is posed.
        const Sitting sitting(unit, shot.angle, shot.frame);
        // Taken before the unit is moved, since the skeletons below are placed relative to it.
        const Vec2 from = unit.getPosition();
        const Vec2 foot = footPoint(unit, shot, canvas) + shot.offset;
        unit.setPosition(foot);
        target.draw(unit);
        // On a map, a unit's skeletons lie in the map's layers beside it, where they stand as far from it.
        if (const auto* placed = dynamic_cast<ClipOnMap*>(&unit)) {
            for (const auto& limb : placed->skeletons) {
                // A skeleton that is a child of the unit was already drawn with it.
                if (limb.node->getParent().get() == &unit) continue;
                const Vec2 at = limb.node->getPosition();
                limb.node->setPosition(foot + (at - from));
                target.draw(*limb.node);
                limb.node->setPosition(at);
            }
        }
    }
    const auto enlarge = [factor](const engine::Image& image) { return engine::upscale(image, factor); };
    const auto texture = factor > 1 ? target.toTexture(factor, enlarge) : target.toTexture();
    // Keeps the pixel edges hard when the sprite is scaled.
    texture->setSmooth(false);
    // A forced redraw meets an older texture under the same key, which has to go first.
    engine::TextureCache::remove(key);
    engine::TextureCache::add(key, texture);
    finalScales[key] = shot.scale / factor;
}

/// Absent if the key has not been drawn in this scene.
Portrait cachedPicture(const std::string& key) {
    const auto texture = engine::TextureCache::find(key);
    const auto scale = finalScales.find(key);
    // Both halves are needed. After clearOnScene a texture may still be cached, but without its
    // scale it counts as not drawn.
    if (!texture || scale == finalScales.end()) return {};
    // Each call makes a new node around the shared texture, because a node can have only one
    // parent.
    const auto node = make<engine::Node>();
    node->setCascade(true);
    node->setContentSize(texture->size());
    node->add<engine::Sprite>(texture)->setScale(scale->second);
    return node;
}

Portrait unitPicture(TYPE type, Clip& unit, Size size, const Options& options, int frame) {
    // A portrait scale of 1.5 for the standard width of 64 becomes 3 at a width of 128.
    const double ownScale = unit.portraitInfo ? unit.portraitInfo->scale * size.width / kStandardWidth : kDefaultScale;
    const Shot shot{type,           size, options.scale.value_or(ownScale), engine::toRadians(options.angle),
                    options.offset, frame};
    const Facing facing = unit.getDirection(shot.angle);
    // The key holds the facing instead of the angle, so angles that show the same direction share
    // one picture.
    const std::string key = fmt::format("Portrait#{}_{}{}_{}_{}_{}", static_cast<int>(type), unit.getAvatarKey(),
                                        joined({size.width, size.height, shot.scale, shot.offset.x, shot.offset.y}),
                                        facing.d, facing.scale, frame);
    // With `force` the picture is drawn again even if the key is known, for a change that the key
    // does not show.
    if (const auto cached = cachedPicture(key); cached && !options.force) return cached;
    drawIntoCache(unit, shot, key);
    return cachedPicture(key);
}

/// Shows its children one at a time.
class Flipbook : public engine::Node {
public:
    /// A hero's starts anywhere and keeps real time; any other starts with a pause and counts displayed frames.
    Flipbook(std::vector<Portrait> pictures, double frameSkip, bool isHero)
        : pictures_(std::move(pictures)), frameSkip_(frameSkip), isHero_(isHero), counter_(isHero ? 0 : frameSkip),
          current_(isHero ? Unseeded::nextInt(0, static_cast<int>(pictures_.size()) - 1) : 0) {}

protected:
    void setUp() override {
        setCascadeOpacity(isHero_);
        for (const Portrait& picture : pictures_) {
            picture->setVisible(false);
            addChild(picture);
        }
        setUpdate([this](double seconds) {
            // Counts the whole ticks passed since the last update. Going from 1.7 to 3.2 crosses 2
            // and 3, so it makes two steps; a short frame may make none.
            const double before = std::floor(ticks_);
            ticks_ += isHero_ ? seconds * FrameLooper::kFramesPerSecond : 1;
            for (double tick = before; tick < std::floor(ticks_); ++tick) step();
        });
    }

private:
    void step() {
        // Each picture stays for frameSkip + 1 steps. With a skip of 2, a flipbook that starts
        // with a pause shows nothing for two steps and its first picture on the third.
        if (counter_-- > 0) return;
        if (current_ > 0) pictures_[current_ - 1]->setVisible(false);
        // Wraps from the last picture to the first: of 4 pictures, 4 is followed by 1. The list
        // must not be empty.
        current_ = current_ % pictures_.size() + 1;
        pictures_[current_ - 1]->setVisible(true);
        counter_ = frameSkip_;
    }

    std::vector<Portrait> pictures_;
    double frameSkip_;
    bool isHero_;
    double counter_;
    std::size_t current_; ///< from 1; 0 before the first
    double ticks_ = 0;
};

/// Someone to be portrayed who is only made if a picture has to be drawn.
struct Subject {
    std::string name;
    // The callers' functions capture their arguments by reference. That holds because portray
    // calls this before it returns; it must not be kept for later.
    Callback<Ref<Clip>()> create;
    TYPE type = TYPE::MUGSHOT;
    bool isHero = false;
    std::string keySuffix;
};

/// A unit that exists for as long as this does.
class Sitter {
public:
    explicit Sitter(const Subject& subject) : unit(subject.create()) {}
    /// Being removed from a parent releases the loops, listeners and registry entries that it took.
    ~Sitter() {
        // `create` may come back with nothing, and then there is nothing to release.
        if (!unit) return;
        const auto stage = make<engine::Node>();
        stage->addChild(unit);
        unit->removeFromParent();
    }

    Sitter(const Sitter&) = delete;
    Sitter& operator=(const Sitter&) = delete;

    const Ref<Clip> unit;
};

Portrait portray(const Subject& subject, Size size, const Options& options) {
    Shot shot{subject.type, size, options.scale.value_or(kDefaultScale), engine::toRadians(options.angle),
              options.offset};
    // Reads shot.frame afresh at each call, so the loop below gets a key of its own for each
    // frame.
    const auto key = [&] {
        const auto numbers = joined({size.width, size.height, shot.scale, shot.offset.x, shot.offset.y, options.angle});
        return fmt::format("Portrait#{}{}_{}{}", subject.name, numbers, shot.frame, subject.keySuffix);
    };
    // A still picture that is cached needs no unit at all. An animation goes on, since the number
    // of frames and the frame skip come from the unit.
    if (const auto cached = cachedPicture(key()); cached && !options.isAnimation) return cached;

    const Sitter sitter(subject);
    // The caller gets an empty node here, not an absent one.
    if (!sitter.unit) return make<engine::Node>();
    Clip& unit = *sitter.unit;
    // A unit without a frame model, such as a skeletal one, gets a single picture.
    const int frames = options.isAnimation && unit.model ? unit.Clip::getFrameCount("idle") + 1 : 1;
    std::vector<Portrait> pictures;
    // Runs at least once, so `pictures.front()` and the flipbook have something to show. Frames
    // drawn earlier are taken from the cache.
    for (; shot.frame <= std::max(1, frames); ++shot.frame) {
        if (!cachedPicture(key())) drawIntoCache(unit, shot, key());
        pictures.push_back(cachedPicture(key()));
    }
    if (!options.isAnimation) return pictures.front();
    return make<Flipbook>(std::move(pictures), options.customFrameSkip.value_or(unit.playSkip), subject.isHero);
}

/// Names the body and the avatar layers of a hero, without making the unit.
std::string heroLookKey(const wire::RecordView& hero) {
    const auto field = [&](const std::string& name) { return proto::getField(hero, name).text(); };
    // Starts from the look in the hero sheet, and the avatar pieces listed in the row then replace
    // its layers.
    Row row = CsvParser::getCsvData("hero", field("base_id"));
    for (const Row& avatar : SheetUtil::getColumnListFull(row, {"avatar_index_", "avatar_id_"}, {"layer", "name"})) {
        row = row.with(avatar.text("layer"), avatar["name"]);
    }
    const auto firstOf = [](const std::string& own, const std::string& fallback) {
        return own.empty() ? fallback : own;
    };

    // The record's own value wins over the sheet's. For layer 1 the hair comes first, then the
    // record's avatar_1, then the sheet's.
    std::string key = firstOf(field("body"), row.text("model"));
    for (int layer = 1; layer <= kAvatarLayers; ++layer) {
        const std::string column = fmt::format("avatar_{}", layer);
        const std::string name = firstOf(layer == 1 ? field("hair") : "", firstOf(field(column), row.text(column)));
        // The layer number is part of the key, so the same piece on another layer makes a
        // different key; empty layers are left out.
        if (!name.empty()) key += fmt::format("_{}-{}", layer, name);
    }
    return key;
}

std::string nameOf(std::string_view sheet, TYPE type, const TextId& id) {
    const std::string_view kind = type == TYPE::MUGSHOT ? "Mugshot" : type == TYPE::STANDING ? "Standing" : "Center";
    // The kind is part of the name, so that the mugshot and the standing picture of one monster do
    // not share a texture: id 12 gives "monsterMugshot:12" for the first.
    return fmt::format("{}{}:{}", sheet, kind, id.view());
}

}

double headScale(double width) {
    // Rounds down to one decimal, so that a head of 25 pixels fits the width: 64 gives 2.5, which
    // makes 62.5.
    return std::floor(width / kHeadWidth * 10) / 10;
}

Portrait getUnitMugshot(const Ref<Clip>& unit, Size size, const Options& options) {
    // The unit is dereferenced here, so it must not be null.
    return unitPicture(TYPE::MUGSHOT, *unit, size, options, 1);
}

Portrait getUnitStanding(const Ref<Clip>& unit, Size size, const Options& options) {
    return unitPicture(TYPE::STANDING, *unit, size, options, 1);
}

Portrait getUnitMugshotAnimation(const Ref<Clip>& unit, Size size, const Options& options, int frame) {
    // Returns one frame, not a running animation: the caller steps `frame` itself, and each frame
    // is cached under its own key.
    return unitPicture(TYPE::MUGSHOT, *unit, size, options, frame);
}

Portrait getUnitStandingAnimation(const Ref<Clip>& unit, Size size, const Options& options, int frame) {
    return unitPicture(TYPE::STANDING, *unit, size, options, frame);
}

Portrait getHeroMugshot(const wire::RecordView& heroInfo, Size size, const Options& options) {
    const auto create = [&] { return heroForPortrait(heroInfo); };
    // customKey tells apart pictures that the look alone would not.
    return portray({.name = heroLookKey(heroInfo), .create = create, .isHero = true, .keySuffix = options.customKey},
                   size, options);
}

Portrait getHeroGwarMugshot(const wire::RecordView& heroInfo, Size size, const Options& options) {
    std::string name = heroLookKey(heroInfo);
    // Only the equipment in the displayed positions joins the key, so changing any other piece
    // keeps the cached picture.
    for (const int position : GameConfig::display_equip_arr) {
        const Value piece = proto::getField(heroInfo, fmt::format("equip_{}", position));
        if (!piece.isNull()) name += "_" + piece.text();
    }
    const auto create = [&] { return gwarHeroForPortrait(heroInfo); };
    return portray({.name = name, .create = create, .isHero = true}, size, options);
}

Portrait getNpcMugshot(const TextId& npcID, Size size, const Options& options) {
    const auto create = [&] { return npcForPortrait(npcID.text()); };
    return portray({nameOf("npc", TYPE::MUGSHOT, npcID), create}, size, options);
}

Portrait getChanceMugshot(const TextId& chanceID, Size size, const Options& options) {
    const auto create = [&] {
        const auto unit = chanceForPortrait(chanceID.text());
        // A skeletal unit is refreshed as soon as it is made, because drawIntoCache draws its
        // skeletons one by one.
        if (const auto placed = unit.as<ClipOnMap>(); placed && placed->spineData) placed->refreshSpine();
        return unit;
    };
    return portray({nameOf("chance", TYPE::MUGSHOT, chanceID), create}, size, options);
}

Portrait getPetType(TYPE type, const TextId& petID, Size size, const Options& options) {
    const auto create = [&] {
        const auto pet = make<Clip>();
        pet->load(CsvParser::getCsvData("pet", petID).text("model"));
        return pet;
    };
    // The type is passed twice: in the name to keep the textures apart, and in the subject to
    // choose where the foot point goes.
    return portray({nameOf("pet", type, petID), create, type}, size, options);
}

Portrait getPetMugshot(const TextId& petID, Size size, const Options& options) {
    return getPetType(TYPE::MUGSHOT, petID, size, options);
}

Portrait getPetStanding(const TextId& petID, Size size, const Options& options) {
    return getPetType(TYPE::STANDING, petID, size, options);
}

Portrait getPetCenter(const TextId& petID, Size size, const Options& options) {
    return getPetType(TYPE::CENTER, petID, size, options);
}

Portrait getMonsterType(TYPE type, const TextId& monsterID, Size size, const Options& options) {
    const auto create = [&] {
        const auto unit = monsterForPortrait(monsterID.text());
        if (const auto placed = unit.as<ClipOnMap>(); placed && placed->spineData) placed->refreshSpine();
        return unit;
    };
    return portray({nameOf("monster", type, monsterID), create, type}, size, options);
}

Portrait getMonsterMugshot(const TextId& monsterID, Size size, const Options& options) {
    return getMonsterType(TYPE::MUGSHOT, monsterID, size, options);
}

Portrait getMonsterStanding(const TextId& monsterID, Size size, const Options& options) {
    return getMonsterType(TYPE::STANDING, monsterID, size, options);
}

Portrait getMonsterCenter(const TextId& monsterID, Size size, const Options& options) {
    return getMonsterType(TYPE::CENTER, monsterID, size, options);
}

Portrait getMixedMugshot(std::string_view type, const TextId& id, Size size, const Options& options) {
    if (type == "npc") return getNpcMugshot(id, size, options);
    if (type == "pet") return getPetMugshot(id, size, options);
    if (type == "chance") return getChanceMugshot(id, size, options);
    if (type == "monster") return getMonsterMugshot(id, size, options);
    // An unknown type gives an absent portrait, so the caller has to check before adding it to a
    // parent.
    return {};
}

void clearOnScene() {
    // Dropping the scales is enough to make each key count as undrawn; the next request draws it
    // again and replaces a texture still held under that key.
    finalScales.clear();
}

}
