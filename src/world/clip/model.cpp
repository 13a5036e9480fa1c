/*
 * Reads the JSON records of frame-by-frame models and of skeletal sets into plain structures for
 * clips to use. Model::read registers the model's picture sheet, then builds the actions frame by
 * frame, then fills in the single fields and last the mean size. SkeletalSet::read does the same
 * for a list of skeletons and shares the light reader with it. A broken record fails with the path
 * in the message, while many optional fields fall back to a default.
 */
#include "world/clip/model.h"

#include "world/clip/skeletal_portrait.h"

#include "base/error.h"
#include "engine/sprite_frame.h"
#include "runtime/color_util.h"
#include "runtime/conf_parser.h"
#include "runtime/json_parser.h"
#include "runtime/log.h"
#include "runtime/math_util.h"
#include "runtime/resources.h"

namespace {

Ref<const Value> readRecord(const std::string& path) {
    const auto record = JsonParser::parse(path);
    if (!record || !record->isObject()) fail("{}: not a JSON object", path);
    return record;
}

double requiredNumber(const Value& record, std::string_view key, const std::string& path) {
    // For fields that have no sensible default: a missing one stops the load instead of turning
    // into 0.
    if (!record[key].isNumber()) fail("{}: \"{}\" must be a number", path, key);
    return record[key].number();
}

ClipLight readLight(const Value& record) {
    ClipLight light{record["selfLight"].number(), record["light"].number(), record["lightRadius"].number()};
    // Without a colour in the record, `rgb` keeps its default value.
    if (const std::string rgb = record["lightRGB"].text(); !rgb.empty()) light.rgb = ColorUtil::getC3B(rgb);
    return light;
}

std::optional<PortraitInfo> readPortraitInfo(const Value& text) {
    // The portrait record is JSON text inside a string, so it is parsed a second time. Anything
    // but an object there means that the model has no portrait point, which is not an error.
    const auto info = text.isText() ? JsonParser::parseStr(text.text()) : nullptr;
    if (!info || !info->isObject()) return {};
    const Value& fields = *info;
    return PortraitInfo{static_cast<int>(fields["mirror"].integer()), fields["scale"].number(1), fields["x"].number(),
                        fields["y"].number()};
}

Model::Frame readFrame(const Value& name, const Value& box, const std::string& path) {
    const auto side = [&](std::size_t index) { return box[index].number(); };
    // A box is x, y, width and height. A width or height of 0 or less is refused here, so meanSize
    // can rely on positive widths.
    if (box.size() != 4 || side(2) <= 0 || side(3) <= 0) fail("{}: the frame \"{}\" has no box", path, name.text());
    return {name.text(), engine::FrameCache::find(name.text()), {side(0), side(1), side(2), side(3)}};
}

Model::Sheets readSheets(const Value& names, const Value& boxes, const std::string& path) {
    Model::Sheets sheets(names.size());
    for (std::size_t direction = 0; direction < sheets.size(); ++direction) {
        for (std::size_t frame = 0; frame < names[direction].size(); ++frame) {
            // Names and boxes are parallel lists, matched by direction and then by frame.
            sheets[direction].push_back(readFrame(names[direction][frame], boxes[direction][frame], path));
        }
    }
    // Only the first direction must have frames; later ones may be empty.
    if (sheets.empty() || sheets.front().empty()) fail("{}: an action has no frames", path);
    return sheets;
}

std::vector<Model::Step> readSteps(const Value& steps) {
    std::vector<Model::Step> result;
    for (const Value& step : steps.items()) {
        // The file counts frames from 0 and Step counts them from 1, so a stored 0 becomes 1.
        result.push_back({step[std::size_t{0}].text(), static_cast<int>(step[1].integer()) + 1});
    }
    return result;
}

/// Over the frames of "idle", or of all actions if there is none.
engine::Size meanSize(const Model& model) {
    const Model::Sheets* idle = model.sheets("idle");
    std::vector<double> widths;
    std::vector<double> heights;
    for (const auto& [action, sheets] : model.stack) {
        // Compares addresses, which works because `sheets` refers to the entry in the map and is
        // not a copy of it.
        if (idle && &sheets != idle) continue;
        for (const auto& direction : sheets) {
            for (const Model::Frame& frame : direction) {
                widths.push_back(frame.box.width);
                // y runs down from the foot point, so a box that starts at -80 reaches 80 above
                // it.
                heights.push_back(-frame.box.y);
            }
        }
    }
    // The harmonic mean leans towards the small values, so that one wide frame counts for less:
    // widths 40 and 60 give 48, not 50.
    return {average::harmonic(widths), average::harmonic(heights) - model.yoff};
}

template <class Table>
const typename Table::mapped_type* findIn(const Table& table, std::string_view key) {
    // The maps compare with std::less<>, so a string_view is looked up without building a string.
    // The pointer returned leads into the table and lasts no longer than its entry.
    const auto found = table.find(key);
    return found == table.end() ? nullptr : &found->second;
}

}

Ref<const Model> Model::read(const std::string& name) {
    const std::string folder = "res/model/" + name + "/";
    const std::string path = folder + "model_data.json";
    if (!Resources::isFileExist(path)) fail("NO MODEL name:{} ({})", name, path);
    const auto document = readRecord(path);
    const Value& record = *document;
    // A model of a shared sheet (the heroes' layers) finds its pictures there, so that they join one draw call.
    const std::string sheet = record["sheet"].text();
    // The sheet has to be in the cache before the actions are read, because readFrame looks up
    // each picture there by name.
    if (sheet.empty()) {
        engine::FrameCache::addSheet(Resources::getFinalRes(folder + "texture.plist"),
                                     Resources::getFinalRes(folder + "texture.png"));
    } else {
        engine::FrameCache::addSheet(Resources::getFinalRes(sheet + "_sprites.plist"),
                                     Resources::getFinalRes(sheet + "_texture.png"));
    }

    const auto model = make<Model>();
    for (const auto& [action, names] : record["stack"].members()) {
        model->stack[action] = readSheets(names, record["rectStack"][action], path);
    }
    if (model->stack.empty()) fail("{}: the model has no actions", path);
    for (const auto& [action, steps] : record["vaction"].members()) model->vaction[action] = readSteps(steps);

    model->yoff = requiredNumber(record, "yoff", path);
    model->playSkip = static_cast<int>(requiredNumber(record, "playSkip", path));
    model->loop = static_cast<int>(requiredNumber(record, "loop", path));
    model->layer = static_cast<int>(record["layer"].integer(1));
    model->shadow = record["shadow"].boolean();
    model->rotate = record["rotate"].boolean();
    model->one = record["one"].boolean();
    model->light = readLight(record);
    model->portraitInfo = readPortraitInfo(record["portraitInfo"]);
    model->avatar = record["avatar"];
    model->param = ConfParser::parse(record["paramInfo"].text());
    // Comes last, since it needs both the actions and yoff.
    model->size = meanSize(*model);
    return model;
}

const Model::Sheets* Model::sheets(std::string_view action) const {
    return findIn(stack, action);
}

const std::vector<Model::Step>* Model::steps(std::string_view virtualAction) const {
    return findIn(vaction, virtualAction);
}

Ref<const SkeletalSet> SkeletalSet::read(const std::string& name) {
    const std::string path = "res/spine_set/" + name + ".json";
    if (!Resources::isFileExist(path)) {
        Log::debug("Clip:loadSpine 不存在 {}", name);
        fail("{}: no such skeletal set", path);
    }
    const auto document = readRecord(path);
    const Value& record = *document;

    const auto set = make<SkeletalSet>();
    set->size = {record["width"].number(), record["height"].number()};
    set->light = readLight(record);
    for (const Value& entry : record["spines"].items()) {
        set->spines.push_back({.name = entry["name"].text(),
                               .scale = entry["scale"].number(1),
                               .yoff = entry["yoff"].number(),
                               .zoffset = entry["zoffset"].number(),
                               .layer = static_cast<int>(entry["layer"].integer(1)),
                               .rotate = entry["rotate"].integer() == 1,
                               .overhead = entry["overhead"].integer() == 1});
    }
    return set;
}

std::optional<PortraitInfo> skeletalPortrait(const std::string& setName) {
    // The record lives until the end of this full expression, long enough for the fields to be
    // copied out of it.
    return readPortraitInfo((*readRecord("res/spine_set/" + setName + ".json"))["portraitInfo"]);
}
