#pragma once

#include "model/chat/online_chat.h"
#include "ui/list_of.h"

#include <map>
#include <string>

/// The messages of a channel, each kind in a cell of its own. A tap on a cell is turned into a look-up of its link, the
/// room's join or the sender's pop-up. `onTapElse` hears what hits none of them.
class LIST_chat final : public ListOf<Ref<const OnlineChat::Message>> {
public:
    /// The width that the cells are drawn for; more is added to every bubble.
    static constexpr double kCellWidth = 400;

    explicit LIST_chat(const engine::Rect& box, bool isSolo = true);

    /// Fetch another player's record and open it read-only, as a tap on its link does.
    static void openEquip(std::int64_t userID, std::int64_t id);
    static void openCard(std::int64_t userID, std::int64_t id);
    /// A hero typed in by its ids comes without its artifact.
    static void openHero(std::int64_t userID, std::int64_t id, bool withArtifact = true);
    static void openPet(std::int64_t userID, std::int64_t id);

    Callback<void()> onTapElse;

protected:
    void setUp() override;
    engine::Size getCellSize(int row) override;
    std::string getCellName(int row) override;

private:
    void onCellInit(UILayout& ui, const Item& message, int index) override;
    void onTapCell(const Event& tap);
    double textHeight(const OnlineChat::Message& message);
    double extraWidth() const { return rect.width - kCellWidth; }

    /// By text, as laid out once in a hidden sample cell.
    std::map<std::string, double> textHeights_;
};
