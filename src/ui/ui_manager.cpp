/*
 * Reads the file of layouts, decodes a layout when it is first asked for, and hands out layouts,
 * component records and textures. `init` must run before a layout is looked up: it fills `uiList`
 * with views into the text that `loaded` owns, so the two have to change together. The same
 * module-wide state holds the sprite sheets already added, the tap effects by group, the screen
 * side and width, and the lock on input.
 */
#include "ui/ui_manager.h"

#include "base/error.h"
#include "base/json.h"
#include "base/zlib.h"
#include "engine/director.h"
#include "engine/sprite_frame.h"
#include "runtime/looper.h"
#include "runtime/notify.h"
#include "runtime/resources.h"
#include "ui/ui_layout.h"

#include <map>
#include <memory>
#include <set>

namespace UIManager {
namespace {

constexpr const char* kLayoutFile = "res/ui/ui_list.json";

/// A layout stays as text, as the file has it, until it is first built: a process opens few of the file's layouts.
struct Layout {
    // Points into the text owned by `loaded`, and is valid only as long as that file is kept.
    std::string_view source;
    Ref<const LayoutData> data;
};

struct TapGroup {
    TapEffect onTap;
    TouchEffect onTouch;
};

/// The layout file as it was read, held in one place so that the views into its text stay valid.
struct LayoutFile {
    /// What the text was inflated from: each change of scene reads the file again, and mostly finds it unchanged.
    std::string bytes;
    std::string text;
    engine::Size design;
    /// Each layout's name and text, in the file's order.
    std::vector<std::pair<std::string, std::string_view>> layouts;
};

std::unique_ptr<const LayoutFile> loaded;
std::map<std::string, Layout> uiList;
engine::Size design;
/// The groups whose sheets were added while the frame cache had its present generation.
std::set<std::string> uiSpriteFrames;
unsigned uiSpriteFramesGeneration = 0;
std::optional<std::string> emptyTexture;
std::string liuhai = "none";
std::map<std::string, TapGroup> tapGroups;
bool locked = false;
double lockedFrame = -1;

// Bytes that do not inflate lead to a second read, through `Resources::getFileString`, whose text
// is used as it is.
std::string layoutText(const std::string& bytes) {
    try {
        return Zlib::decompress(bytes, Zlib::Framing::Wrapped);
    } catch (const Error&) {
        return Resources::getFileString(kLayoutFile).value_or("");
    }
}

/// Splits the file into its design size and its layouts, decoding only the size.
std::unique_ptr<const LayoutFile> readFile(std::string bytes) {
    auto file = std::make_unique<LayoutFile>();
    // Inflated before the move below empties `bytes`, and stored in its final place before the
    // views into it are taken.
    file->text = layoutText(bytes);
    file->bytes = std::move(bytes);
    for (const auto& [key, text] : Json::members(file->text, kLayoutFile)) {
        if (key == "uilist") file->layouts = Json::members(text, kLayoutFile);
        if (key != "design") continue;
        const Value size = Json::decode(text, kLayoutFile);
        file->design = {size["width"].number(), size["height"].number()};
    }
    return file;
}

bool isNarrow() {
    return engine::Director::viewSize().width < kNarrowBelow;
}

bool isLooperRunning() {
    return static_cast<bool>(Looper::core().getOwner());
}

// Returns a copy, so an effect that replaces its own group through `setTapCallback` does not
// destroy the function that is running.
TapGroup findTapGroup(const std::string& name) {
    const auto found = tapGroups.find(name);
    return found == tapGroups.end() ? TapGroup{} : found->second;
}

}

// Resets the caches and the lock, but keeps the tap effects and the screen side. Decoded layouts
// are dropped even if the file is unchanged, so each is decoded again on its next use.
void init() {
    clear();
    locked = false;
    lockedFrame = -1;
    auto bytes = Resources::getFileData(kLayoutFile);
    if (!bytes) fail("{} is missing", kLayoutFile);
    // Comparing the raw bytes saves inflating and splitting an unchanged file again. When a new
    // file does replace the old, the views in `uiList` are stale until the lines below refill it.
    if (!loaded || loaded->bytes != *bytes) loaded = readFile(std::move(*bytes));
    uiList.clear();
    design = loaded->design;
    for (const auto& [name, source] : loaded->layouts) uiList[name].source = source;
    addSameComponent("frame_equip_detail", {"frame_equip_detail_ab"});
    addSameComponent("cell_paygift", {"cell_paygift_ab"});
}

void clear() {
    uiSpriteFrames.clear();
    emptyTexture.reset();
}

std::vector<std::string> layoutNames() {
    std::vector<std::string> names;
    for (const auto& [name, layout] : uiList) names.push_back(name);
    return names;
}

// Decodes on the first request and returns the same data afterwards. An unknown name and a layout
// without a `coms` array fail with the same message.
Ref<const LayoutData> getLayoutData(const std::string& name) {
    const auto found = uiList.find(name);
    if (found == uiList.end()) fail("UI not found:{}", name);
    Layout& layout = found->second;
    if (layout.data) return layout.data;
    const Value source = Json::decode(layout.source, kLayoutFile);
    if (!source["coms"].isArray()) fail("UI not found:{}", name);
    layout.data = make<LayoutData>(LayoutData::read(source));
    return layout.data;
}

engine::Size getDesign() {
    return design;
}

Ref<UILayout> getUI(const std::string& name, std::optional<BIG_TYPE> kind) {
    return make<UILayout>(name, kind);
}

// Returns null for an unknown tag but fails for a flag. Only components of a frame get a screen
// fit, and the position is set to zero, so the caller has to place the component.
Ref<UIComponent> getComponent(const std::string& name, const std::string& tag) {
    const auto record = getComponentData(name, tag);
    if (!record) return {};
    if (record->flag) fail("{}.{} is a flag, not a component", name, tag);
    const auto fit = getLayoutData(name)->isFrame ? std::optional(ScreenFit::of({})) : std::nullopt;
    auto component = make<UIComponent>(record, fit);
    component->setPosition(0, 0);
    return component;
}

// Searches the layout's records one by one and returns null if none has the tag.
Ref<const LayoutRecord> getComponentData(const std::string& name, const std::string& tag) {
    const auto layout = getLayoutData(name);
    const auto record = std::ranges::find(layout->coms, tag, &LayoutRecord::tag);
    return record == layout->coms.end() ? nullptr : layout.share(*record);
}

std::optional<std::string> getComponentTexture(const std::string& name, const std::string& tag) {
    const auto record = getComponentData(name, tag);
    return record ? std::optional(record->origin.pic) : std::nullopt;
}

// Kept until `clear`, so the "empty" layout is built at most once between two resets.
std::string getEmptyTexture() {
    if (!emptyTexture) emptyTexture = getUI("empty")->component("bg")->texture;
    return *emptyTexture;
}

void addSpriteFrames(const std::string& name) {
    // Emptying the frame cache, as a return to the game does between scenes, takes the groups' frames with it.
    if (uiSpriteFramesGeneration != engine::FrameCache::generation()) {
        uiSpriteFrames.clear();
        uiSpriteFramesGeneration = engine::FrameCache::generation();
    }
    if (uiSpriteFrames.contains(name)) return;
    engine::FrameCache::addSheet(Resources::getFinalRes("ui/" + name + "_sprites.plist"),
                                 Resources::getFinalRes("ui/" + name + "_texture.png"));
    // Marked only once the sheet has been added, so if adding it throws, the next call tries
    // again.
    uiSpriteFrames.insert(name);
}

std::string getGroupTexture(const std::string& name) {
    addSpriteFrames(name);
    return Resources::getFinalRes("ui/" + name + "_texture.png");
}

std::string getGroupedPicurl(const std::string& pic) {
    const size_t at = pic.find('@');
    if (at == std::string::npos) return "#" + pic;
    addSpriteFrames(pic.substr(0, at));
    return "#" + pic.substr(at + 1);
}

// Scale times `getBigWidth` equals the view's width in both cases: a narrow view scales the fixed
// width down, and a wider one keeps scale 1 and its own width.
double getBigScale() {
    return isNarrow() ? engine::Director::viewSize().width / BIG_WIDTH : 1;
}

double getBigWidth() {
    return isNarrow() ? BIG_WIDTH : engine::Director::viewSize().width;
}

void setLiuhai(const std::string& side, std::optional<double> width) {
    // Stored before the side is compared, so a new width with the same side takes effect but sends
    // no notice.
    if (width) LIUHAI_WIDTH = *width;
    if (side == liuhai) return;
    // Set before the dispatch, so listeners that call `getLiuhai` see the new side.
    liuhai = side;
    notify::dispatch(UIManager::kLiuhaiChange);
}

const std::string& getLiuhai() {
    return liuhai;
}

// Returns side and width to their defaults without notifying anyone.
void forgetLiuhai() {
    liuhai = "none";
    LIUHAI_WIDTH = kLiuhaiWidth;
}

// Multiplies the x scales up to the root: a node at 0.5 inside a parent at 2 gives 1.
double getWorldScale(const engine::Node& node) {
    const auto parent = node.getParent();
    return node.getScaleX() * (parent ? getWorldScale(*parent) : 1);
}

void setTapCallback(const std::string& group, TapEffect onTap, TouchEffect onTouch) {
    tapGroups[group] = {std::move(onTap), std::move(onTouch)};
}

// An effect receives `onManualComplete` and is left to call it. A group without an effect calls it
// at once, so the caller's next step still happens.
void callTapCallback(const std::string& group, const Ref<engine::Node>& node, bool isManual,
                     Callback<void()> onManualComplete) {
    if (const TapEffect effect = findTapGroup(group).onTap) return effect(node, isManual, onManualComplete);
    onManualComplete();
}

void callTapCallbackTouch(const std::string& group, const Ref<engine::Node>& node, engine::TouchPhase phase,
                          const Ref<engine::Node>& container) {
    findTapGroup(group).onTouch(node, phase, container);
}

void callTapGroup(const std::string& group, const Ref<engine::Node>& node, Callback<void()> onComplete, bool noManual) {
    callTapCallback(group, node, !noManual, std::move(onComplete));
}

// Two locks work side by side: one lasts until `setLocked(false)`, the other until a frame has
// passed. The frame is read only while the looper has an owner.
bool isLocked() {
    return locked || (isLooperRunning() && Looper::getFrame() <= lockedFrame);
}

void setLocked(bool on) {
    locked = on;
}

void lockFrame(double frames) {
    // The later end wins, so a short lock cannot shorten a longer one. `lockFrame(2)` at frame 100
    // locks up to and including frame 102. With no looper running, the call does nothing.
    if (isLooperRunning()) lockedFrame = std::max(lockedFrame, Looper::getFrame() + frames);
}

}
