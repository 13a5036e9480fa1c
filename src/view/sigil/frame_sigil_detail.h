#pragma once

#include "model/hero/hero_ref.h"
#include "model/sigil/info_sigil.h"
#include "ui/ui_base.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class LIST_sigil_attr;

/// The pop-up of one sigil. Only the lock acts by itself; each button hands the tap back to its caller, who closes it.
class FRAME_sigil_detail final : public UI_base {
public:
    /// The values are those of the equipment detail's, so that a caller may pass either table's.
    enum class OPEN_TYPE : std::uint8_t {
        NONE,
        EQUIPON,
        EQUIPOFF,
        COMPARE,
        PICK,
        DROP,
        REMOVE,
        DROP_EQUIPON,
        DROP_COMPARE,
        ENHANCE_MAIN,
        ENHANCE_MAIN_MAT,
        SELECT,
        SHOW,
        /// Another player's sigil: not even the lock.
        LOOK,
    };

    /// A row of the attribute list; a heading has no type.
    struct AttrRow {
        enum Type : std::uint8_t { BASE = 1, AFFIX = 2, ECHO = 3 };
        std::string text;
        std::optional<int> type;
        LabelStyle style;
    };

    /// One for each button, in order. Each is given what to pass to `PopManager::closeTo`.
    using Actions = std::vector<Callback<void(const Ref<engine::Node>& popUp)>>;

    static void open(const SigilRef& sigilInfo, OPEN_TYPE openType = OPEN_TYPE::NONE, Actions actions = {});
    /// With `compareSigilInfo` at its left.
    static void openCompare(const SigilRef& sigilInfo, OPEN_TYPE openType, const SigilRef& compareSigilInfo,
                            Actions actions = {});
    /// A sigil on the board of that hero, whose colours judge its echo. For another player's hero the lock takes no
    /// taps.
    static void openShown(const SigilRef& sigilInfo, const HeroRef& shownHero);

    FRAME_sigil_detail(SigilRef sigilInfo, OPEN_TYPE openType, Actions actions = {}, HeroRef shownHero = {});

private:
    void initUI() override;
    void refresh() override;
    void initButtons();
    void initLock();
    /// Whether the lock may act: the player holds the sigil, and it is not shown from another player's board.
    bool isOwned() const;

    SigilRef sigilInfo_;
    const OPEN_TYPE openType_;
    const Actions actions_;
    const HeroRef shownHero_;
    /// What holds both panels of a comparison.
    Weak<engine::Node> container_;
    Ref<LIST_sigil_attr> attrs_;
};
