#pragma once

#include "ui/ui_base.h"
#include "world/map/map_point.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class LIST_device;
class LIST_device_subtype;
class Npc;
class Tile;

/// The overlay of every home map, the own and a visited one: it puts the home's furniture on the map, shows the way
/// back to the camp, and holds the owner's furniture editor.
class FRAME_main_home final : public UI_base {
public:
    /// The editor's tabs, in their order.
    struct Subtype {
        int tab;
        const char* name;
        int subtype;
    };
    static constexpr Subtype SUBTYPE[] = {{1, "装饰", 2}, {2, "照明", 3}, {3, "设备", 1}};

    /// The overlay of the running home map; the bottom bar and the home manager reach it here.
    static inline Weak<FRAME_main_home> instance;

    /// On the screen: the top strip, with the home's name and the way back to the camp, while it shows.
    std::vector<engine::Rect> shownBoxes() const;

    FRAME_main_home();

    /// Opens or closes the furniture editor; nothing happens when it is already so.
    void setDeviceOpen(bool open);
    bool isDeviceOpen() const { return deviceOpen_; }
    /// Greys the undo and redo buttons that the history cannot follow.
    void refreshUndo();
    /// Lets touches through to the map at once, while the view still zooms.
    void hideEditorMask();

private:
    struct Drag {
        int item_id = 0;
        Ref<Npc> ghost;
        std::vector<Ref<Tile>> tiles;
        std::map<std::string, Ref<Tile>> byTag;
        Ref<Tile> target;
    };

    void initUI() override;
    void subscribe() override;
    void onExit() override;

    void placeDevices();
    void refillDevices(bool keepOffset = true);
    void refreshCount();
    void selectTab(int tab);

    MapPoint dropPoint(engine::Vec2 finger) const;
    bool overPanel(engine::Vec2 finger) const;
    void onPickBegan(int item_id, engine::Vec2 finger);
    void onPickMoved(engine::Vec2 finger);
    void onPickEnded(engine::Vec2 finger);
    void onMapTap(engine::Vec2 point);

    void cancelEdit();
    void saveEdit();

    Ref<UILayout> top_;
    Ref<UILayout> device_;
    Ref<LIST_device> list_;
    Ref<LIST_device_subtype> tabs_;
    int tab_ = 1;
    bool deviceOpen_ = false;
    std::optional<Drag> drag_;
};
