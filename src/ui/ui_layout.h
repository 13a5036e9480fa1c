#pragma once

#include "engine/node.h"
#include "runtime/event_listener.h"
#include "ui/frame_tasks.h"
#include "ui/labels.h"
#include "ui/layout_record.h"
#include "ui/ui_component.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {
class EditBox;
enum class EditEvent : std::uint8_t;
class RectClip;
class ShapeNode;
}
class List;
class Scroller;
class TextArea;

/// An invisible place in a layout, for what a screen draws at run time. A screen may move or resize it.
struct UIFlag : engine::Rect {
    const engine::Rect& rect() const { return *this; }
    /// Goes back to where it was built.
    void restore() { static_cast<Rect&>(*this) = {originalX, originalY, originalWidth, originalHeight}; }

    std::string tag;
    std::optional<double> opacity;
    double originalX = 0;
    double originalY = 0;
    double originalWidth = 0;
    double originalHeight = 0;
    /// The layout's own text for this place, untranslated and with its placeholders.
    std::string originalLabel;
    std::optional<LabelStyle> labelStyle;
    /// The last text drawn here.
    std::string text;
};

/// How a picture is brought to a rectangle: left as it is, stretched, fitted inside, or made to cover it.
enum class SCALE_TYPE : std::uint8_t { NONE, FILL, SMALL, LARGE };
/// Where a fitted icon sits in its flag; `NONE` is the centre.
enum class ALIGN_TYPE : std::uint8_t { NONE, TOP, BOTTOM, LEFT, RIGHT };

struct IconOptions {
    SCALE_TYPE fit = SCALE_TYPE::NONE;
    int depth = 1000;
    engine::Vec2 offset;
    /// Leaves what stands on the flag.
    bool keep = false;
    ALIGN_TYPE align = ALIGN_TYPE::NONE;
};

/// An icon on a flag.
class FlagIcon : public engine::Sprite {
public:
    using Sprite::Sprite;

    engine::Rect flagRect;
    engine::Size fittedSize;
};

struct LabelPlacement {
    bool noAddChild = false;
    /// Does not register the label under the flag's tag.
    bool noSetComponent = false;
};

/// Rich text as it was drawn: its labels, and for each character position (from 1) the tags that stood there.
struct RichText : LabelGroup {
    std::map<int, std::vector<std::string>> ubbMap;
};

/// In seconds.
struct Typewriter {
    double fadeTime = 0.02;
    double defaultInterval = 0.03;
    double defaultLineInterval = 0.75;
    Callback<void(double total)> onComplete;
};

struct Carousel {
    std::optional<int> depth;
    SCALE_TYPE fit = SCALE_TYPE::NONE;
    double scrollInterval = 3;
    double scrollTime = 0.2;
    /// Hears which picture, from 1, comes into view.
    Callback<void(int index)> scrollCallback;
};

struct SubLayout {
    /// 1000 in the layout and 0 in a container, when absent.
    std::optional<int> zorder;
    std::optional<engine::Vec2> anchorPoint;
    Ref<engine::Node> container;
};

/// The node that is built from one layout of the layout file: it draws the components, keeps the flags, and finds both
/// by tag. Screens derive from it through `UI_base`; cells and other parts are plain layouts from `UIManager::getUI`.
///
/// `component` and `flag` demand their tag, and the `get...ByTag` functions answer with nothing. The label and icon
/// operations do nothing on a flag that the layout lacks; the others demand theirs.
class UILayout : public engine::Node, public FrameTasks, public EventTarget {
public:
    static constexpr int kListDepth = 100;
    static constexpr int kLabelDepth = 1000;

    /// An `inner` layout is laid out for a narrow view but not scaled, since its parent is.
    explicit UILayout(std::string name, std::optional<BIG_TYPE> kind = {}, bool inner = false);
    ~UILayout() override;

    // ---- The fit to a narrow view

    struct BigOffset {
        bool isBig = false;
        double x = 0;
        double y = 0;
    };

    double getBigScale() const { return fit_.scale; }
    double getBigY() const { return fit_.shift; }
    double getBigWidth() const { return fit_.width; }
    /// Where a page that was built unscaled must go to stand in the middle of this screen.
    BigOffset getBigOffset() const;
    engine::Vec2 getGlobalPosition() const;

    // ---- Components, and whatever else stands under a tag

    Ref<UIComponent> component(const std::string& tag) const;
    /// Absent if the tag is free, or names something else than a `T`.
    template <class T = engine::Node>
    Ref<T> getComponentByTag(const std::string& tag) const {
        return findTagged(tag).template as<T>();
    }
    bool hasComponent(const std::string& tag) const { return tagmap_Component.contains(tag); }
    const auto& getComponentMap() const { return tagmap_Component; }
    /// An absent node frees the tag. What stood there is not removed.
    void setComponentToTag(const std::string& tag, const Ref<engine::Node>& node);
    void removeComponentByTag(const std::string& tag);
    void replaceComponentByTag(const std::string& tag, const Ref<engine::Node>& node);

    /// Shows or hides what stands under the tag, the labels of a group included.
    void show(const std::string& tag, bool visible = true);
    void hide(const std::string& tag) { show(tag, false); }

    /// Makes the component a button: touchable, in the tap group "button_click", with this handler.
    Ref<UIComponent> button(const std::string& tag, TapHandler onTap);
    /// The same for a background or an invisible area, in the group "bg_click".
    Ref<UIComponent> tapArea(const std::string& tag, TapHandler onTap);
    /// Keeps touches on the component from what lies below: the panel "bg" of a pop-up does so.
    Ref<UIComponent> blockTouches(const std::string& tag);

    // ---- Copies

    /// A copy of the first drawn record with the tag, sized like `like` if given. Absent if there is no such record.
    Ref<UIComponent> duplicateComponentByTag(const std::string& tag, const Ref<UIComponent>& like = {});
    /// The component followed by `num` new copies, (dx, dy) apart. `align` says which of them takes its place.
    std::vector<Ref<UIComponent>> duplicateComponent(const std::string& tag, int num, double dx, double dy,
                                                     Style::Align align = Style::left);
    void clearDuplicated(const std::string& tag);

    // ---- Flags

    UIFlag& flag(const std::string& tag) const;
    Ref<UIFlag> getFlagByTag(const std::string& tag) const;
    Ref<UIFlag> getRectByFlag(const std::string& tag) const { return getFlagByTag(tag); }
    std::optional<engine::Vec2> getFlagCenterByTag(const std::string& tag) const;
    std::optional<LabelStyle> getStyleByTag(const std::string& tag) const;
    void setFlagToTag(const std::string& tag, Ref<UIFlag> flag) { tagmap_Flag[tag] = std::move(flag); }
    void removeFlagByTag(const std::string& tag) { tagmap_Flag.erase(tag); }

    /// `point` is on the screen with `world`; otherwise the layout is taken to stand at the origin.
    bool hitTestByFlag(const std::string& flagTag, engine::Vec2 point, bool world = false) const;
    bool hitTestByComponent(const std::string& tag, engine::Vec2 point, bool world = false) const;

    /// Moves all that lies inside the flag into a new layer, so that it can be moved or hidden as one.
    Ref<engine::Node> groupByFlag(const std::string& flagTag, int depth = 0);
    Ref<engine::Node> getGroupLayer(const std::string& flagTag) const;

    // ---- Labels. Each takes the place of whatever stood on its flag.

    Ref<PlacedLabel> createLabel(const engine::Rect& box, const LabelText& text, const LabelStyle& style = {},
                                 bool noAddChild = false);
    /// The text is translated as a layout text unless the style has `noLocal`.
    Ref<PlacedLabel> createLabelOnFlag(const std::string& tag, const LabelText& text, const LabelStyle& style = {},
                                       LabelPlacement placement = {});
    /// The flag's own text, with "{1}", "{2}" ... filled in: `replaceLabelOnFlag("flag_job", {job, level})`.
    Ref<PlacedLabel> replaceLabelOnFlag(const std::string& tag, const std::vector<LabelText>& values = {},
                                        const LabelStyle& style = {});
    void removeLabelOnFlag(const std::string& tag);
    /// The largest size at which each of the texts fits the flag as its label would be fitted there, for a row of
    /// captions that are drawn at one size. Absent without the flag or a text.
    std::optional<double> sizeFittingAll(const std::string& tag, const std::vector<LabelText>& texts);
    /// One character under the other.
    std::vector<Ref<PlacedLabel>> createLabelOnFlagVertical(const std::string& tag, const std::string& text,
                                                            const LabelStyle& style = {});

    /// Pieces in styles of their own, laid out in lines. They stand under `tag` + "_label_1", "_label_2" ...
    LabelGroup createLabelGroupOnFlag(const std::string& tag, const std::vector<GroupPiece>& texts,
                                      const GroupParams& param = {}, LabelPlacement placement = {});
    /// The flag's own text, with the pieces in the places of "{1}", "{2}" ...
    LabelGroup replaceLabelGroupOnFlag(const std::string& tag, const std::vector<GroupPiece>& texts,
                                       const GroupParams& param = {});
    /// A group of one label for each character.
    LabelGroup createTextOnFlag(const std::string& tag, const std::string& text, const GroupParams& param = {});
    void removeLabelGroupOnFlag(const std::string& tag);
    /// The single label or the labels of the group that stand on the flag.
    std::vector<Ref<engine::Node>> getLabelsOnFlag(const std::string& tag) const;

    /// Text with markup, as a group of one label for each character. With `isLight`, a text without markup becomes a
    /// single label. `defaultStyle` takes the place of the flag's own; one of them must exist.
    RichText createUbbOnFlag(const std::string& tag, const std::string& text, const GroupParams& param = {},
                             bool isLight = false, const std::optional<LabelStyle>& defaultStyle = {});
    /// Lets the labels appear one after the other, and returns how long that takes.
    static double animateUbb(const RichText& text, const Typewriter& typing = {});

    /// Draws every single label again, translated anew.
    void refreshLocalization();
    void changeAllFlagLabelStyle(const LabelStyle& style);

    // ---- Pictures. A picture is a path or "#frame".

    Ref<FlagIcon> createIconOnFlag(const std::string& tag, const std::string& picture, const IconOptions& options = {});
    void removeIconOnFlag(const std::string& tag) { removeComponentByTag(tag); }

    /// These three stand under `tag` + "__pic". The tag names a flag, or a component, whose shape then masks them.
    struct Picture {
        /// What was added to the layout: the clipping node if there is one, else `inner`.
        Ref<engine::Node> node;
        Ref<engine::Node> inner;
    };
    /// A picture fitted with `LARGE` is cut to its place.
    Ref<engine::Node> createPicOnFlag(const std::string& tag, const std::string& picture,
                                      SCALE_TYPE fit = SCALE_TYPE::NONE, std::optional<int> depth = {});
    /// `picName` is without ".png".
    Picture createClippingOnFlag(const std::string& tag, const std::string& clippingName, const std::string& picName,
                                 std::optional<int> depth = {});
    /// The node's position counts from the rectangle's lower left corner.
    Picture createNodeOnFlag(const std::string& tag, const Ref<engine::Node>& node, std::optional<int> depth = {});
    /// The pictures slide through the rectangle, one after the other, for ever.
    Ref<engine::Node> createPicScrollOnFlag(const std::string& tag, const std::vector<std::string>& textureArr,
                                            const Carousel& carousel = {});
    void removePicOnFlag(const std::string& tag);
    void removeClippingOnFlag(const std::string& tag) { removePicOnFlag(tag); }
    void removeNodeOnFlag(const std::string& tag) { removePicOnFlag(tag); }

    /// Clips the component to the flag.
    Ref<engine::RectClip> createMaskByFlag(const std::string& tag, const std::string& flagTag);
    /// Fills the shape of what stands under `tag` with the picture of the component `maskTag`.
    Ref<engine::Sprite> createTrueMask(const std::string& tag, const std::string& maskTag);

    // ---- Bars, sliders and arcs. A `percent` runs from 0 to 1.

    struct Bar {
        Ref<engine::RectClip> clip;
        engine::Rect fill;
        Ref<UIComponent> component;
        bool isVertical = false;
    };

    /// Only the first call for a tag changes anything.
    const Bar& createBarByTag(const std::string& bar_tag, std::optional<engine::Color> color = {},
                              bool isVertical = false);
    void setBarProgressByTag(const std::string& bar_tag, double percent);
    void setBarColorByTag(const std::string& bar_tag, engine::Color color);
    Ref<UIComponent> getBarByTag(const std::string& bar_tag) const;
    void removeBarByTag(const std::string& bar_tag);

    /// Lets the component `blockName` be dragged along the flag.
    void createScrollerByTag(const std::string& blockName, const std::string& rectFlag,
                             Callback<void(double percent, bool ended)> callback);
    /// Moves the block without calling back.
    void setScollerProgressByTag(const std::string& rectFlag, double percent);

    /// An arc that starts at the top and runs counter-clockwise, or with `isClockwise` ends there.
    Ref<engine::ShapeNode> drawCircleByTag(const std::string& flag_tag, double percent, double thickness = 2,
                                           engine::Color color = Style::pureRed, bool isClockwise = false);
    void clearDrawByTag(const std::string& flag_tag);

    // ---- Edit boxes

    using EditHandler = Callback<void(engine::EditEvent event, engine::EditBox& editBox)>;

    /// Takes the place and the look of the component.
    Ref<engine::EditBox> createEditBoxOnComponent(const std::string& tag, EditHandler handler = {});
    Ref<engine::EditBox> getEditBoxByTag(const std::string& tag) const;

    // ---- Lists and other layouts on flags. Each becomes a member under the flag's name.

    /// Makes a `ListClass(flag's rectangle, args...)`, which shows its empty text on the flag.
    template <class ListClass, class... Args>
    Ref<ListClass> createListOnFlag(const std::string& flagName, Args&&... args) {
        auto list = make<ListClass>(flag(flagName).rect(), std::forward<Args>(args)...);
        addListOnFlag(flagName, list);
        return list;
    }
    Ref<TextArea> createTextAreaOnFlag(const std::string& flagName);
    Ref<Scroller> createScrollerOnFlag(const std::string& flagName);

    Ref<UILayout> createUIOnFlag(const std::string& flagName, const std::string& uiName, const SubLayout& options = {});
    Ref<UILayout> getUIByTag(const std::string& flagName) const;

    /// The `Widget(flag's rectangle, args...)` that stands on the flag, made by the first call. A pooled cell keeps it:
    /// `cell.widgetOnFlag<DropSlot>("flag_slot", "slot_01")->setDrop(entry)`.
    template <class Widget, class... Args>
    Ref<Widget> widgetOnFlag(const std::string& flagName, Args&&... args) {
        if (auto widget = getMember(flagName).template as<Widget>()) return widget;
        auto widget = make<Widget>(flag(flagName).rect(), std::forward<Args>(args)...);
        addChild(widget, kListDepth);
        expose(flagName, widget);
        return widget;
    }

    // ---- Members: what component paths find by name. A member that has been removed is absent.

    void expose(const std::string& name, const Ref<engine::Node>& node);
    /// The nodes become "name[1]", "name[2]" ...
    template <class T>
    void expose(const std::string& name, const std::vector<Ref<T>>& nodes) {
        for (size_t i = 0; i < nodes.size(); ++i) expose(name + "[" + std::to_string(i + 1) + "]", nodes[i]);
    }
    Ref<engine::Node> getMember(const std::string& name) const;

    /// The one `State` that this layout carries for whoever fills it, made on first use.
    template <class State>
    State& attachment() {
        std::shared_ptr<void>& slot = attachmentSlot(typeid(State));
        if (!slot) slot = std::make_shared<State>();
        return *static_cast<State*>(slot.get());
    }

    /// The name of the layout that it was built from.
    const std::string ui_title;
    const std::optional<BIG_TYPE> bigType;
    const bool isBigInner;
    /// How far the records reach.
    double width = 0;
    double height = 0;
    std::map<std::string, Ref<engine::Node>> tagmap_Component;
    std::map<std::string, Ref<UIFlag>> tagmap_Flag;

protected:
    void setUp() override;
    void onCleanup() override;

private:
    struct Extras;

    Extras& extras() const;
    void addFlag(const LayoutRecord& record);
    Ref<UIComponent> addComponent(const LayoutRecord& record, std::optional<ScreenFit> fit);
    Ref<engine::Node> findTagged(const std::string& tag) const;
    void clearFlag(const std::string& tag);
    Ref<PlacedLabel> drawLabel(UIFlag& flag, const std::string& text, const LabelStyle& style,
                               LabelPlacement placement);
    void adoptIntoGroup(const UIFlag& flag, const Ref<engine::Node>& label, size_t place, LabelPlacement placement);
    Picture placeInRect(const std::string& tag, std::optional<int> depth,
                        const Callback<Ref<engine::Node>(const engine::Rect&)>& makeInner);
    void addListOnFlag(const std::string& flagName, const Ref<List>& list);
    std::shared_ptr<void>& attachmentSlot(const std::type_info& type);

    Ref<const LayoutData> data_;
    ScreenFit fit_;
    std::map<std::string, Weak<engine::Node>> members_;
    /// Bars, sliders, copies and the like, which most layouts never have.
    mutable std::unique_ptr<Extras> extras_;
};

namespace UIUtil {

struct Stars {
    double dx = 0;
    double dy = 0;
    Style::Align align = Style::left;
    std::optional<int> frame;
    std::optional<double> scale;
    std::optional<int> depth;
};

/// A row of `n` stars made from the component `tag`, which is hidden when there are none.
std::vector<Ref<UIComponent>> createStar(UILayout& ui, const std::string& tag, int n, const Stars& stars);

}
