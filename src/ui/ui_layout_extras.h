/*
 * Holds what a layout's controls, labels and groups remember by tag, so that the separate sources
 * of `UILayout` share one state. `entryOf` reads these maps without inserting.
 */
#pragma once

#include "ui/ui_layout.h"

#include <typeindex>

/// Private to the sources of `UILayout`.
struct UILayout::Extras {
    struct Slider {
        Ref<UIComponent> block;
        Ref<UIFlag> track;

        /// The ends of the way of the block's centre.
        double minimum() const { return track->x + block->width / 2; }
        // Both ends are worked out from the block and track at each call, so they follow a change
        // of either.
        double maximum() const { return track->right() - block->width / 2; }
    };

    struct Relabel {
        std::string tag;
        std::string text;
        LabelStyle style;
        LabelPlacement placement;
    };

    std::map<std::string, Ref<PlacedLabel>> tagmap_FlagLabel;
    std::map<std::string, Bar> tagmap_Progress;
    std::map<std::string, Slider> tagmap_Scroller;
    std::map<std::string, Ref<UILayout>> tagmap_UI;
    std::map<std::string, Ref<engine::EditBox>> tagmap_Editbox;
    std::map<std::string, Ref<engine::Node>> tagmap_Group;
    std::map<std::string, Ref<engine::ShapeNode>> tagmap_Draw;
    std::map<std::string, std::vector<Ref<UIComponent>>> duplicated_coms;
    // Holds the text before translation, with its style and placement, so that
    // `refreshLocalization` can draw it again.
    std::vector<Relabel> multiLangLabelStack;
    std::map<std::type_index, std::shared_ptr<void>> attachments;
};

/// The entry under `key`, or an empty one.
template <class Map>
Map::mapped_type entryOf(const Map& map, const std::string& key) {
    const auto found = map.find(key);
    return found == map.end() ? typename Map::mapped_type{} : found->second;
}
