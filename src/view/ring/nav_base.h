#pragma once

#include "runtime/manager_info.h"
#include "ui/ui_base.h"

#include <optional>
#include <utility>
#include <vector>

class Npc;
class Tile;
class Unit;
namespace engine::audio {
class Source;
}

/// The diamond buttons that the map HUD shows for the unit beside the player.
///
/// Making one puts it on the current HUD, in place of the one that is open. The layout "nav_x" places the components
/// "button_1", "button_2" ... and each wears the layout "nav_x_button_N", which paths find as "face[N]". What a ring of
/// some kind shows and does is set by its function in rings.h. Indices count from 1, and one without a button is
/// ignored. A ring drops its callbacks when it is cleaned up, so they may hold it.
class NAV_base final : public UI_base {
public:
    using Action = Callback<void()>;
    using Hold = Callback<void(engine::TouchPhase event)>;

    struct COLOR {
        static constexpr engine::Color NONE{255, 255, 255};
        static constexpr engine::Color DISABLE{224, 92, 92};
        static constexpr engine::Color PROGRESS{113, 184, 195};
        static constexpr engine::Color READY{91, 197, 107};
        static constexpr engine::Color HIGH{226, 189, 61};
    };

    struct Options {
        /// It stands beside the open ring, and brings neither a quest ring nor a side panel.
        bool isInner = false;
        /// An inner ring that is its character's only one: it keeps clear of the HUD and the party by itself, as an
        /// open ring does, and still brings no side panel.
        bool standsAlone = false;
        /// All buttons wear the face of the first.
        bool oneFace = false;
    };

    struct Button {
        /// A visible button that is not enabled ignores taps and holds.
        bool enabled = true;
        Ref<UIComponent> button;
        Ref<UILayout> ui;
        Ref<UIComponent> shadow;
        /// The bubble of `addButtonInfo`, if any.
        Ref<UILayout> info;
        Action onTap;
        Hold onTouch;
    };

    NAV_base(Ref<Unit> unit, std::string uiName) : NAV_base(std::move(unit), std::move(uiName), Options{}) {}
    NAV_base(Ref<Unit> unit, std::string uiName, Options options);
    ~NAV_base() override;

    /// Fades out, or else lets the buttons pop out one by one; then it removes itself. It takes no more input.
    void close(bool immediately = false);
    bool isClosed() const { return closed_; }
    /// The inner ring closes with this one.
    void addUI(const Ref<NAV_base>& navUI) { additionalUI_.push_back(navUI); }

    // ---- What the buttons do

    void setAction(int index, Action action);
    /// `hold` hears every event of a touch that began on the button. The release is a tap all the same.
    void openTouch(int index, Hold hold);
    /// What a tap on the button does.
    void onTap(int index);

    struct Read {
        std::string msg;
        std::string soundRead;
        std::string soundComplete;
        Action onReadComplete;
    };
    /// Fills the read bar for the object's `read_time` while the touch lasts, shaking the map ever more.
    void onRead(engine::TouchPhase event, const Ref<Npc>& object, const Read& read);

    // ---- How they look (nav_base_faces.cpp)

    /// An `Error` for an index without a button.
    UILayout& face(int index) const;
    int countButtons() const { return static_cast<int>(buttons_.size()); }
    void setButtonVisible(int index, bool visible);
    /// Disables the button and lets it shrink away.
    void dismissButton(int index);
    /// `str` is already translated.
    void setButtonName(int index, const std::string& str, const LabelStyle& style = {});
    /// A bubble beside the button.
    void addButtonInfo(int index, const std::string& str);
    /// For a caption of that width at size 24.
    static double getLabelSize(double labelWidth);
    /// How far the rings have slid the current map left, and down, to keep the party in sight. A screen that stands
    /// a character at a place of its own takes it off.
    static double mapSlide();
    static double mapDrop();

    /// The button shows how near the unit's building is to its next level, and opens the screen that raises it.
    void setBuildingLvupIndex(int index, bool isUnion = false);
    void refreshBuildingLvup();

    /// Draws now, and again at each change of that data while the ring lives.
    void follow(ManagerInfo::DataTopics topics, const Action& draw);

    /// A panel of the ring's own that stands still on the screen, as the war hall's state panel at the foot: the
    /// buttons keep off it as they keep off the HUD, taking their places again now. It replaces the one kept off
    /// before.
    void keepOff(const Ref<engine::Node>& panel);

    /// Where its shown buttons stand on the screen, with those of the inner rings.
    std::vector<engine::Rect> buttonBoxes() const;
    /// Gives each shown button whose unit is in `owners` (button i acts on `owners[i - 1]`) the place among theirs that
    /// stands nearest to its unit's picture, the buttons' places as a whole kept: where the units stand side by side,
    /// their buttons stand in the same order.
    void matchPlacesTo(const std::vector<Ref<Unit>>& owners);
    /// Where the bubbles of its shown buttons stand on the screen.
    std::vector<engine::Rect> bubbleBoxes() const;

    /// An `Npc` in every ring but a monster's.
    const Ref<Unit> npc;
    /// Runs once, as it begins to close or is removed.
    Action onClose;

private:
    void setUp() override;
    /// Where the unit of each shown button stands, without the map's slide, where its buttons are for units of their
    /// own.
    std::vector<std::optional<engine::Rect>> ownBoxes() const;
    /// Moves button `index` and its shadow by `step`, in the ring's own points.
    void moveButton(std::size_t index, engine::Vec2 step);
    /// Brings the buttons back to their places in the layout: the ring's slide taken back, and the steps of those that
    /// stood on towards their own units.
    void standInTheLayout();
    /// Moves each shown button on by its step of `steps` (on the screen, `factor` to a point of the ring), and keeps
    /// it.
    void standOnOwnSteps(const std::vector<engine::Vec2>& steps, double factor);
    void init() override;
    void onExit() override;
    void onCleanup() override;

    Button* find(int index);
    std::string getButtonUI(int buttonIndex) const;
    void addButton(int index, const Ref<UIComponent>& place);
    void attachQuest();
    double leftEdge() const;
    void shiftButtons(double dx, double dy = 0);
    /// Draws the buttons at that size of their own, 1 for the layout's.
    void resize(double size);
    void resizeAbout(engine::Vec2 middle, double size);
    /// How large the shown buttons' captions are drawn, the inner rings' too, against the least size that their rules
    /// draw them at, at the layout's size: the least of them, or infinity for none.
    double captionsOverLeast() const;
    /// The shown buttons' boxes at that size of their own, to which they go, and their bubbles'.
    std::pair<std::vector<engine::Rect>, std::vector<engine::Rect>> boxesAtSize(double size);
    void popToSize();
    static bool isHudShown();
    void stayClearOfHud();
    void placeAgain();
    void keepClearOfHud();
    void keepBubblesClear(const std::vector<engine::Rect>& column, double scale);
    void keepPartyInSight();
    void sendStrollersOut();
    void showSidePanel();
    void hideSidePanel();
    void popOut();
    void letGo();

    /// 0 for none.
    int buttonAt(engine::Vec2 point, bool evenHidden = false) const;
    void onButtonTap(engine::Vec2 point);
    void onTapGroupTouch(engine::TouchPhase event, engine::Vec2 point);
    void onButtonTouch(engine::TouchPhase event, engine::Vec2 point);

    void startRead(const Ref<Npc>& object, const Read& read);
    std::vector<engine::Rect> whatTheBarLeavesInSight(const Npc& object) const;
    void stopRead();

    static void resizeButtonLabel(UILayout& ui);
    void openBuildingLvup();

    const Options options_;
    std::vector<Button> buttons_;
    std::vector<Ref<NAV_base>> additionalUI_;
    Ref<UILayout> sidePanel_;
    Weak<engine::Node> ownPanel_;
    bool closed_ = false;
    /// How far the buttons stand left of and below their places in the layout.
    double clearShift_ = 0;
    double clearDrop_ = 0;
    /// How large the buttons are drawn, against the layout's size.
    double size_ = 1;
    /// How far the map slides under the buttons at least, so that what they would cover passes from under them.
    engine::Vec2 shove_;
    /// The map's slide that a ring placed beside its object, on whatever side of the party, holds.
    std::optional<engine::Vec2> besideSlide_;
    /// What each button acts on, where its buttons are for units that stand together: button i for the i-th.
    std::vector<Weak<Unit>> owners_;
    /// How far each of those buttons stands on from its place in the ring, towards its own unit.
    std::vector<std::pair<std::size_t, engine::Vec2>> ownSteps_;
    /// Where its unit stood on the screen, without the rings' slide of the map, when the ring took its place.
    std::optional<engine::Vec2> placedOver_;
    /// Strollers under the buttons with no way out, and the tile each stands on.
    std::vector<std::pair<Weak<Npc>, const Tile*>> strollersStuck_;
    int buildingLvupIndex_ = 0;
    bool isUnion_ = false;
    int pressed_ = 0;
    int held_ = 0;
    Weak<Npc> reading_;
    Ref<engine::audio::Source> readSound_;
};
