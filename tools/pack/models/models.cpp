/*
 * Writes the models in one of three forms: a skeleton, an animation or a frame model. Stage gives
 * the figures of an action at a moment, a share of its length from 0 to 1. For the latter two
 * forms, Film bakes them into numbered frames, whose names and boxes go into the model's record; a
 * skeleton keeps the figures' places as tracks over time and packs the source pictures themselves.
 * Shared sheets and the index of animation frames gather entries from many models, so
 * buildModels() writes them after the last one.
 */
#include "tools/pack/models/models.h"

#include "base/json.h"
#include "tools/pack/models/stage.h"
#include "tools/pack/pack.h"
#include "tools/pack/pictures/studio.h"

#include <algorithm>
#include <cmath>

namespace pack {
namespace {

using namespace models;

constexpr double kFramesPerSecond = 60;
// With 2, a picture stays 5 map frames in both frame models and animations.
constexpr int kDefaultSkip = 2;
/// The map frames between a skeleton's keys.
constexpr int kKeySpacing = 3;
/// A weapon that turns by more degrees than this from one picture to the next is being swung.
constexpr double kSwing = 45;

double rounded(double number) {
    return std::round(number * 1000) / 1000;
}

/// `degrees`, by whole turns as near as can be to `near`.
double unwound(double degrees, double near) {
    return near + std::remainder(degrees - near, 360);
}

std::string rgbText(Pack& pack, const std::string& color, const Place& place) {
    const engine::Pixel pixel = pack.studio().color(color, place).pixel();
    return fmt::format("{},{},{}", pixel.r, pixel.g, pixel.b);
}

void addLight(Value& record, Pack& pack, const ModelSource& model) {
    // Without "lit" this is 0; the keys of a light are left out altogether when there is none.
    record.set("selfLight", model.number("lit"));
    if (!model.has("light")) return;
    const auto light = split(model.text("light"), ",");
    if (light.size() != 3) failAt(model.place, "a light is its strength, its radius and its colour");
    record.set("light", parseNumber(light[0], model.place));
    record.set("lightRadius", parseNumber(light[1], model.place));
    record.set("lightRGB", rgbText(pack, light[2], model.place));
}

// ---- Frame by frame

/// The moments of an action that get a picture, when each stays for `framesEach` map frames.
std::vector<double> momentsOf(const Action& action, int framesEach) {
    // Rounds to the nearest count, and to 1 at least: 30 map frames at 5 each give 6 pictures, and
    // 2 at 5 give 1.
    const int count = std::max(1, (action.length + framesEach / 2) / framesEach);
    std::vector<double> moments;
    // A repeating action with 6 pictures stops at 5/6, because 1 would show its beginning twice.
    // One that plays once divides by 5 and ends at 1. The inner max keeps a single picture from
    // dividing by zero.
    for (int i = 0; i < count; ++i)
        moments.push_back(static_cast<double>(i) / std::max(1, count - (action.once ? 1 : 0)));
    return moments;
}

/// The pictures of a model, for its sprite sheet.
class Film {
public:
    Film(Pack& pack, Stage& stage)
        : pack_(pack), stage_(stage),
          baker_(pack.studio().color(stage.model().text("outline", "none"), place()).pixel(),
                 stage.model().has("trim")) {}

    /// Returns the frame's name and box.
    std::pair<std::string, Box> shoot(const Action& action, double time) {
        const auto figures = stage_.at(action, time);
        BakedFrame frame = baker_.bake(figures, stage_.pictures());
        // Added so that the recipe changes with this digest even when the figures stay the same.
        frame.picture.recipe += pack_.codeDigest("models");
        // The number runs through the whole film and does not start again with an action: after
        // wolf_idle_6 comes wolf_walk_7. Shooting a moment twice would therefore shift the names
        // that follow.
        const auto name = fmt::format("{}_{}_{}", stage_.model().name, action.name, frames_.size() + 1);
        frames_.push_back({name, frame.picture, place(), frame.shows});
        return {name, frame.box};
    }

    void write(const std::string& texturePath, const std::string& plistPath) const {
        writeSpriteSheet(pack_, texturePath, plistPath, frames_, place());
    }

    const std::vector<SpriteFrame>& frames() const { return frames_; }

private:
    const Place& place() const { return stage_.model().place; }

    Pack& pack_;
    Stage& stage_;
    Baker baker_;
    std::vector<SpriteFrame> frames_;
};

/// The pictures of the models that name a `sheet`, gathered for one texture each under res/animation/, so that the
/// layers of a unit, and those of its neighbours, are drawn in one call.
class SharedSheets {
public:
    static const std::string& folder() {
        static const std::string kFolder = "res/animation/";
        return kFolder;
    }

    /// Those of a model that names a sheet go to that sheet; returns whether they did.
    bool take(const ModelSource& model, const Film& film) {
        if (!model.has("sheet")) return false;
        const std::string name = model.text("sheet");
        if (name.empty()) failAt(model.place, "a sheet needs a name");
        // The first model to name the sheet lends it its place; later ones add their frames to it.
        auto& [frames, place] = sheets_.try_emplace(name, std::vector<SpriteFrame>{}, model.place).first->second;
        // Copied, since the film goes away with its model while the sheet waits for the others.
        frames.insert(frames.end(), film.frames().begin(), film.frames().end());
        return true;
    }

    void write(Pack& pack) const {
        for (const auto& [name, sheet] : sheets_) {
            writeSpriteSheet(pack, folder() + name + "_texture.png", folder() + name + "_sprites.plist", sheet.first,
                             sheet.second);
        }
    }

private:
    std::map<std::string, std::pair<std::vector<SpriteFrame>, Place>> sheets_;
};

/// Where each held piece is at one moment, and whether it is swung from there to the next.
Value heldPieces(const Stage& stage, const Action& action, double time, std::optional<double> next) {
    Value pieces = Value::object();
    for (const Limb& limb : stage.model().limbs) {
        const engine::Affine hand = stage.jointAt(limb, action, time);
        // Brought within half a turn, so 170 to -170 counts as 20. The last picture has no next
        // one and is compared with itself, which gives 0 and so no swing.
        const double turn =
            std::remainder(rotationOf(stage.jointAt(limb, action, next.value_or(time))) - rotationOf(hand), 360);
        for (const std::string& layer : limb.holds) {
            // The model's y points up and the record's down, hence the minus. In an action with a
            // blade, a turn of -60 sets both "blade" and "ccw", -30 sets "ccw" alone, and 60 sets
            // neither.
            pieces.set(layer, Value::object({{"x", rounded(hand.tx)},
                                             {"y", rounded(-hand.ty)},
                                             {"a", rounded(rotationOf(hand) + 90)},
                                             {"sx", 100},
                                             {"sy", 100},
                                             {"blade", action.blade && turn < -kSwing ? 1 : 0},
                                             {"ccw", turn < 0 ? 1 : 0}}));
        }
    }
    return pieces;
}

Value avatarBlock(const Stage& stage, int framesEach) {
    const auto backToFront = split(stage.model().text("avatar"), ",");
    Value depths;
    // The layer at the back gets the highest number: three layers get 3, 2 and 1.
    for (std::size_t i = 0; i < backToFront.size(); ++i) depths.set(backToFront[i], backToFront.size() - i);

    Value block;
    for (const Action& action : stage.model().actions) {
        // These have to be the moments that writeFrameModel() shoots, since pieces and pictures
        // are matched by index; both pass 2 * skip + 1.
        const auto moments = momentsOf(action, framesEach);
        Value vectors;
        for (std::size_t i = 0; i < moments.size(); ++i) {
            const auto next = i + 1 < moments.size() ? std::optional(moments[i + 1]) : std::nullopt;
            vectors.push(heldPieces(stage, action, moments[i], next));
        }
        // The depths are the same at all moments, but are repeated for each. The outer array of
        // one entry matches "stack" and "rectStack".
        block.edit("layers").set(action.name, Value::array({Value::Array(moments.size(), depths)}));
        block.edit("vectors").set(action.name, Value::array({vectors}));
    }
    return block;
}

std::string portraitInfo(const ModelSource& model) {
    constexpr double kPortraitSide = 64;
    // Both numbers are percentages of the model's height, the first one too. For a height of 48
    // the default gives y -24 and scale 1.333.
    const auto point = split(model.text("portrait", "0,50"), ",");
    if (point.size() != 2) failAt(model.place, "a portrait point is two numbers");
    const auto pixels = [&](const std::string& text) {
        return std::round(parseNumber(text, model.place) * model.size.height / 100);
    };
    return Json::encode(Value::object({{"mirror", 0},
                                       {"scale", rounded(kPortraitSide / model.size.height)},
                                       {"x", -pixels(point[0])},
                                       {"y", -pixels(point[1])}}));
}

std::string paramInfo(const ModelSource& model) {
    constexpr std::string_view kPrefix = "param.";
    std::string text = model.has("overhead") ? "overhead=1\n" : "";
    // One line for each parameter without its prefix: "param.speed" with value 2 becomes
    // "speed=2".
    for (const auto& [name, value] : model.options) {
        if (name.starts_with(kPrefix)) text += fmt::format("{}={}\n", name.substr(kPrefix.size()), value);
    }
    for (const Action& action : model.actions) {
        if (action.hold > 0) text += fmt::format("lastFrame.{}={}\n", action.name, action.hold);
    }
    return text;
}

void writeFrameModel(Pack& pack, Stage& stage, SharedSheets& shared) {
    const ModelSource& model = stage.model();
    // The skip counts pairs of map frames beyond the first, so a picture stays for 2 * skip + 1 of
    // them.
    const int skip = static_cast<int>(model.number("skip", kDefaultSkip));
    Value record = Value::object({{"yoff", model.number("yoff")},
                                  {"playSkip", skip},
                                  {"loop", 0},
                                  {"layer", model.number("layer", 1)},
                                  {"shadow", model.has("shadow")},
                                  {"rotate", model.has("rotate")},
                                  {"one", model.has("one")},
                                  {"portraitInfo", portraitInfo(model)},
                                  {"paramInfo", paramInfo(model)}});
    addLight(record, pack, model);
    if (model.has("avatar")) record.set("avatar", avatarBlock(stage, 2 * skip + 1));

    Film film(pack, stage);
    for (const Action& action : model.actions) {
        Value names;
        Value boxes;
        for (const double time : momentsOf(action, 2 * skip + 1)) {
            // Name and box are pushed together so that both lists keep the same index.
            const auto [name, box] = film.shoot(action, time);
            names.push(name);
            boxes.push(Value::array({box.x, box.y, box.width, box.height}));
        }
        record.edit("stack").set(action.name, Value::array({names}));
        record.edit("rectStack").set(action.name, Value::array({boxes}));
    }
    const std::string folder = "res/model/" + model.name + "/";
    // When a shared sheet has taken the frames, the record must say where they are; otherwise they
    // go beside the record in the model's own folder.
    if (shared.take(model, film)) {
        record.set("sheet", SharedSheets::folder() + model.text("sheet"));
    } else {
        film.write(folder + "texture.png", folder + "texture.plist");
    }
    pack.write(folder + "model_data.json", Json::encode(record), model.place);
}

/// Adds its pictures to `sheetIndex`.
void writeAnimation(Pack& pack, Stage& stage, Value& sheetIndex, SharedSheets& shared) {
    const ModelSource& model = stage.model();
    // Already doubled here, so the moments below use skip + 1, and the record stores the doubled
    // number.
    const int skip = 2 * static_cast<int>(model.number("skip", kDefaultSkip));
    Value record = Value::object({{"frameSkip", skip}, {"xoffset", 0}, {"yoffset", 0}});
    if (model.has("trail")) {
        // The lighter colour is the same colour text with "+50" behind it, left to the studio to
        // work out.
        record.set("config", fmt::format("dark_color={}\nhi_color={}", rgbText(pack, model.text("trail"), model.place),
                                         rgbText(pack, model.text("trail") + "+50", model.place)));
    }
    Film film(pack, stage);
    for (const Action& action : model.actions) {
        for (const double time : momentsOf(action, skip + 1)) {
            const auto [name, box] = film.shoot(action, time);
            // Dividing by 2.0 keeps half pixels: a box at -3 with width 7 has its middle at 0.5.
            const Value middle = Value::object({{"x", box.x + box.width / 2.0}, {"y", box.y + box.height / 2.0}});
            record.edit("actions").edit(action.name).push(Value::object({{"pic", name}, {"offset", middle}}));
            // Leads from a frame to its sheet, which bears the model's own name unless "sheet"
            // gives another. It must agree with where the film goes below.
            sheetIndex.set(name, model.text("sheet", model.name));
        }
        record.edit("actionSize").set(action.name, Value::object({{"x", model.size.width}, {"y", model.size.height}}));
    }
    if (!shared.take(model, film)) {
        film.write(SharedSheets::folder() + model.name + "_texture.png",
                   SharedSheets::folder() + model.name + "_sprites.plist");
    }
    pack.write("res/animation/data_" + model.name + ".json", Json::encode(record), model.place);
}

// ---- As a skeleton: each figure of each action is a slot, which shows its picture in that action only

Value slotTracks(const std::vector<Figure>& course, double seconds) {
    std::map<std::string, std::vector<double>> tracks;
    double rotation = 0;
    for (const Figure& figure : course) {
        const engine::Affine& place = figure.place;
        const double height = std::hypot(place.c, place.d);
        // The determinant over the height keeps its sign, so a mirrored figure gets a negative
        // width: a = -1 and d = 1 give -1.
        const double width = height > 0 ? (place.a * place.d - place.b * place.c) / height : 0;
        // A figure without height has no direction and keeps the last rotation; others are unwound
        // so that the track never jumps by a whole turn.
        if (height > 0) rotation = unwound(rotationOf(place), rotation);
        tracks["x"].push_back(place.tx);
        tracks["y"].push_back(place.ty);
        tracks["rotation"].push_back(rotation);
        // The pictures are drawn kDetail times larger than the model, which the scale takes back.
        tracks["scaleX"].push_back(width / Stage::kDetail);
        tracks["scaleY"].push_back(height / Stage::kDetail);
        tracks["alpha"].push_back(figure.alpha);
    }
    // The attachment is the picture's index as text, taken from the first entry: the picture
    // cannot change within an action.
    Value result =
        Value::object({{"attachment", Value::array({Value::array({0, std::to_string(course[0].picture)})})}});
    for (const auto& [name, values] : tracks) {
        // A value that never changes needs one key at time 0.
        const bool isStill = std::ranges::count(values, values[0]) == std::ssize(values);
        for (std::size_t i = 0; i < (isStill ? 1 : values.size()); ++i) {
            const double time = seconds * static_cast<double>(i) / static_cast<double>(values.size() - 1);
            // Rounding can pass the end: for 40 frames, 0.66668 seconds becomes 0.667 and is held
            // back to the end.
            result.edit(name).push(Value::array({std::min(seconds, rounded(time)), rounded(values[i])}));
        }
    }
    return result;
}

void addSkeletonAction(Value& skeleton, Stage& stage, const Action& action) {
    // A length of 30 gives 10 steps and 11 poses. The least is one step, which still gives the two
    // poses that slotTracks() needs.
    const int steps = std::max(1, action.length / kKeySpacing);
    std::vector<std::vector<Figure>> courses;
    for (int step = 0; step <= steps; ++step) {
        const auto figures = stage.at(action, static_cast<double>(step) / steps);
        // Courses are joined by index, which relies on the stage giving the same figures in the
        // same order at each moment.
        courses.resize(figures.size());
        for (std::size_t i = 0; i < figures.size(); ++i) courses[i].push_back(figures[i]);
    }
    // A hair over, so that the whole number of frames survives the way through seconds.
    const auto secondsOf = [](double frames) { return (frames + 0.001) / kFramesPerSecond; };
    // For 30 frames this is 30.001 / 60; times 60 and cut to a whole number it is 30 again, where
    // an inexact 0.5 might come back as 29.
    const double seconds = secondsOf(action.length);
    Value& animation = skeleton.edit("animations").edit(action.name);
    // The strike goes in before "over", which keeps the events in order of time: a hit of 0.5 in
    // 30 frames falls on frame 15.
    if (action.hit > 0) {
        animation.edit("events").push(
            Value::object({{"name", "attack"}, {"time", secondsOf(action.length * action.hit)}}));
    }
    animation.edit("events").push(Value::object({{"name", "over"}, {"time", seconds}}));
    // The held frames come after "over", so the last pose stays while the action already counts as
    // finished.
    animation.set("duration", secondsOf(action.length + action.hold));

    Value::Array slots;
    for (const std::vector<Figure>& course : courses) {
        // The action's name is in the slot's name, since all actions put their slots into one list
        // of the skeleton.
        const auto name = fmt::format("{}_{}", action.name, slots.size() + 1);
        animation.edit("slots").set(name, slotTracks(course, seconds));
        slots.push_back(
            Value::object({{"name", name}, {"bone", "root"}, {"blend", course[0].adds ? "add" : "normal"}}));
    }
    for (Value& slot : slots) skeleton.edit("slots").push(std::move(slot));
}

void writeSkeletalSet(Pack& pack, Stage& stage) {
    const ModelSource& model = stage.model();
    // The "@" is dropped from the paths and the set's name, but the frames and the atlas prefix
    // keep it.
    const std::string name = model.name.substr(1);
    const std::string folder = "res/spine/" + name + "/";
    Value skeleton = Value::object({{"bones", Value::array({Value::object({{"name", "root"}})})}});
    for (const Action& action : model.actions) addSkeletonAction(skeleton, stage, action);
    pack.write(folder + "skeleton.json", Json::encode(skeleton), model.place);

    std::vector<SpriteFrame> frames;
    for (const Picture& picture : stage.pictures()) {
        // Numbered from 0 by index, so that the atlas prefix and an attachment's text together
        // make the frame's name: "@wolf_" and "3" give "@wolf_3".
        frames.push_back({fmt::format("{}_{}", model.name, frames.size()), picture, model.place});
    }
    writeSpriteSheet(pack, folder + "texture.png", folder + "texture.plist", frames, model.place);
    const Value atlas = Value::object({{"sheets", Value::array({folder + "texture"})}, {"prefix", model.name + "_"}});
    pack.write(folder + "skeleton.atlas", Json::encode(atlas), model.place);

    // "rotate" and "overhead" are numbers here, 0 when missing and 1 when written bare, whereas a
    // frame model stores whether "rotate" is there.
    const Value entry = Value::object({{"name", name},
                                       {"scale", 1},
                                       {"yoff", model.number("yoff")},
                                       {"zoffset", 1},
                                       {"layer", model.number("layer", 1)},
                                       {"rotate", model.number("rotate")},
                                       {"overhead", model.number("overhead")}});
    Value set = Value::object({{"width", model.size.width},
                               {"height", model.size.height},
                               {"portraitInfo", portraitInfo(model)},
                               {"spines", Value::array({entry})}});
    addLight(set, pack, model);
    pack.write("res/spine_set/" + name + ".json", Json::encode(set), model.place);
}

}

void buildModels(Pack& pack) {
    Value sheetIndex = Value::object();
    SharedSheets shared;
    for (const ModelSource& model : readModels(pack.sources("*/models/*.models"))) {
        Stage stage(model, pack.studio());
        // Tested first, so a name with "@" becomes a skeleton even if it has the option
        // "animation".
        if (model.name.starts_with('@')) {
            writeSkeletalSet(pack, stage);
        } else if (model.has("animation")) {
            writeAnimation(pack, stage, sheetIndex, shared);
        } else {
            writeFrameModel(pack, stage, shared);
        }
        pack.provide((model.has("animation") ? "res/animation#" : "res/model#") + model.name, model.place);
    }
    // Must follow the loop, for any model may still add frames to a sheet.
    shared.write(pack);
    // Without animations there is no index to write.
    if (sheetIndex.size() > 0) pack.write("res/animation/texture_packed_map.json", Json::encode(sheetIndex));
}

}
