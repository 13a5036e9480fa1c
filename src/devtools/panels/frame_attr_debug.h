#pragma once

#include "ui/ui_base.h"

#include <optional>
#include <string>

class CombatUnit;
class LIST_attr_unit;
class LIST_attr_attr;

/// An attribute of the chosen unit: its value now, its name in "attr", and the override, if any.
struct AttrDebugRow {
    std::string id;
    double value = 0;
    std::string name;
    std::optional<double> debugValue;
};

/// A developer's look into a running battle: its units, the combat attributes of the one chosen, a one-battle
/// override of single values, and a test set of "attr_test" loaded on a hero of the team. The battle stands still,
/// under the map clock's pause tag "attr_debug", while it is open, and goes on however it closes.
class FRAME_attr_debug final : public UI_base {
public:
    static constexpr const char* kPauseTag = "attr_debug";

    /// Pauses the map clock and opens the panel.
    static void open();
    /// The battle HUD's inspect button asks for the panel by an event.
    static void listen();

    FRAME_attr_debug();

    void refreshUnits(bool isFirst);
    void selectUnit(const Ref<CombatUnit>& unit);
    void refreshAttrs();
    void delayRefreshAttrs();
    /// The attribute's place among the rows of "attr".
    static std::optional<int> getAttrIndex(const std::string& attr);

private:
    void initUI() override;
    void onCleanup() override;
    void modify(const std::string& attr, const std::string& text);
    bool selectedIsHero() const;

    Ref<LIST_attr_unit> units_;
    Ref<LIST_attr_attr> attrs_;
    Ref<CombatUnit> selected_;
    bool refreshPending_ = false;
};
