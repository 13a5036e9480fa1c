#pragma once

#include "engine/sprite.h"
#include "ui/layout_record.h"
#include "ui/tappable.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class SlicedSprite;
}
class PlacedLabel;
class UILayout;

/// One drawn element of a layout: a picture, perhaps with several frames or sliced so that it stretches, with a
/// caption, an icon and touch handlers. Its position is the centre of its box; `x` and `y` are the lower left corner.
class UIComponent final : public engine::Sprite, public Tappable {
public:
    /// How `createIcon` brings an icon to a size.
    enum class IconScale : std::uint8_t { ShrinkOnly = 1, Fit, Stretch };

    /// With `fit` the box is fitted to the screen.
    explicit UIComponent(Ref<const LayoutRecord> record, std::optional<ScreenFit> fit = {});

    // ---- Frames, place and size

    /// Frames count from 1. One that the picture lacks leaves it unchanged.
    void setFrame(int index);
    /// An absent argument keeps its value.
    void setPos(std::optional<double> newX, std::optional<double> newY);
    /// The lower left corner stays, or with `noSetPosition` the centre.
    void setSize(std::optional<double> newWidth, std::optional<double> newHeight, bool noSetPosition = false);
    engine::Rect rect() const { return {x, y, width, height}; }
    engine::Vec2 getDefaultPosition() const { return rect().center(); }

    // ---- The caption

    /// `caption` is not translated. If the record has a caption style, what `style` states stays in it.
    Ref<PlacedLabel> addLabel(const std::string& caption, const LabelStyle& style = {}, int zorder = 0);
    void resetLabel(const LabelStyle& style = {}, int zorder = 0);
    void removeLabel();
    /// One offset of the caption for each frame.
    void setLabelOffsetByFrames(std::vector<engine::Vec2> offsets);
    void refreshLocalization();

    // ---- The icon

    /// With `autoScale` it is stretched over the box less `indent` on every side.
    Ref<engine::Node> setIcon(const std::string& picture, bool autoScale = false, double indent = 0);
    Ref<engine::Node> setIcon(const Ref<engine::Node>& node, bool autoScale = false, double indent = 0);
    Ref<engine::Node> createIcon(const std::string& picture, std::optional<engine::Size> fixedSize = {}, int zorder = 0,
                                 IconScale scaleMode = IconScale::Fit);
    Ref<engine::Node> addIcon(const Ref<engine::Node>& node, int zorder = 0);
    void removeIcon();
    void clearIcon() { removeIcon(); }
    const Ref<engine::Node>& getIcon() const { return icon_; }

    // ---- The picture

    /// Draws it, in each of its frames, with `picture` in place of its own. The box stays.
    void setPictures(const std::string& picture);
    /// Turns a sliced component into one plain picture, which a shader can work on, and returns that.
    Ref<engine::Sprite> drawScale9Sprite();
    /// A new node that looks like the bare component, anchored at its middle.
    Ref<engine::Node> copyPicture() const;

    bool hitTest(engine::Vec2 screen) const override { return getTouchOver(screen); }

    double x = 0;
    double y = 0;
    /// As in the record; but `originalY` includes the shift of a pop-up on a narrow view.
    double originalX = 0;
    double originalY = 0;
    double originalWidth = 0;
    double originalHeight = 0;
    int originalZOrder = 0;
    int frame = 1;
    std::string tag;
    /// The picture that it was drawn from: "#frame" or a path.
    std::string texture;
    std::optional<LabelStyle> labelStyle;
    /// The record's caption before translation.
    std::string originalText;
    std::optional<std::string> text;
    Ref<PlacedLabel> label;
    double labelWidth = 0;
    Ref<const LayoutRecord> data;
    Weak<UILayout> uiLayout;
    /// See `UI_base::setTouchDisableTag`.
    std::vector<std::string> touchDisableTags;

protected:
    void setUp() override;
    void onExit() override;
    void onCleanup() override;
    void dispatchTouch(engine::TouchPhase phase, engine::Vec2 point) override;

private:
    void buildPicture();
    Ref<engine::SlicedSprite> makeSlices(const std::string& picture) const;
    void fitToScreen(const ScreenFit& fit);
    void applyLabelOffset();

    std::optional<ScreenFit> fit_;
    std::vector<Ref<engine::SlicedSprite>> frames_;
    std::vector<engine::Vec2> labelOffsetByFrames_;
    Ref<engine::Node> icon_;
};
