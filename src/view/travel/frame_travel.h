#pragma once

#include "model/travel/info_travel.h"
#include "ui/list_of.h"
#include "view/common/side_panel.h"

#include <optional>

class ClipOnMap;
class TravelDeparture;

/// The header (absent) and then a row for each destination of the board.
class LIST_travel final : public ListOf<std::optional<InfoTravel::Entry>> {
public:
    explicit LIST_travel(const engine::Rect& box);

    /// Hears a tap on the start button's place, whichever of start, stop or collect shows there.
    Callback<void(const InfoTravel::Entry& entry)> onButton;

private:
    void setUp() override;
    std::string getCellName(int row) override;
    engine::Size getCellSize(int row) override;
    void onCellInit(UILayout& ui, const Item& item, int index) override;
    void onCellRemove(UILayout& ui, const Item& item, int index) override;
    void tapCell(const Event& tap) const;
};

/// The travel board beside the travel character: a journey is started from a destination, called back while it runs
/// and collected once it has ended. After a start the heroes board a boat at the pier and sail away.
class FRAME_travel final : public SidePanel {
public:
    static void open(const Ref<ClipOnMap>& npc);

    FRAME_travel();
    ~FRAME_travel() override;

    /// From a start's success until the board is back.
    bool isAnimating() const;

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
    void onClose() override;
    Framing framing() const override { return {.aim = kAim}; }

    void onButton(const InfoTravel::Entry& entry);
    void collect(int id);

    static constexpr double kAim = -128;

    Weak<ClipOnMap> npc_;
    Ref<LIST_travel> list_;
    std::unique_ptr<TravelDeparture> departure_;
};
