#pragma once

#include "runtime/row.h"
#include "ui/list_of.h"
#include "ui/ui_base.h"

#include <map>
#include <set>
#include <vector>

class CombatUnit;

// The newbie gift pages of a season: a deck to swipe through, each page with its showcase and its one-time goods.

/// The goods of one page, bought ones included.
class LIST_newgift final : public ListOf<Row> {
public:
    explicit LIST_newgift(const engine::Rect& box);

    /// The most rewards that any good of the page has.
    void setMaxReward(int n) { maxReward_ = n; }
    /// Told the id of every good whose cell is set up.
    void setNewCallback(Callback<void(int id)> onNew) { onNew_ = std::move(onNew); }
    void setIsJump(bool isJump) { isJump_ = isJump; }

private:
    void onCellInit(UILayout& ui, const Row& goods, int index) override;

    int maxReward_ = 0;
    bool isJump_ = false;
    Callback<void(int id)> onNew_;
};

class FRAME_newgift final : public UI_base {
public:
    /// From the strip (`isJump` false, with new marks) or at log-in (with a tick on each page that hides it for a
    /// week). Opens nothing, and calls nothing, when the season has no page to list.
    static void open(Callback<void()> onClose, bool isJump, int season);

    FRAME_newgift(bool isJump, int season, std::vector<Row> pages);

    /// From 1; 0 before the first page is shown.
    int position() const { return position_; }
    const std::vector<Row>& pages() const { return pages_; }
    bool isTicked(int index) const { return ticks_.contains(index) && ticks_.at(index); }
    /// Goes to the page at `to`, wrapping around the ends, sliding left or right.
    void changePage(int to, bool slideLeft);
    /// Saves the ticks that are on.
    void saveTicks() const;

private:
    struct PageView {
        Ref<UILayout> ui;
        Ref<LIST_newgift> list;
        Ref<CombatUnit> figure;
        std::set<int> shown;
        int action = 0;
    };

    void initUI() override;
    void subscribe() override;
    void onCleanup() override;

    void initPageButtons();
    void initArrows();
    void initSwipe();
    void showArrows(bool wasShown);
    PageView& buildPage(int at);
    void initTexts(UILayout& ui, const Row& page);
    void initShowcase(PageView& view, const Row& page);
    void playNextAction(PageView& view, const Row& page);
    void drawGoods(int at);
    void markSeen();
    int wrap(int at) const;

    bool isJump_;
    int season_;
    std::vector<Row> pages_;
    int total_ = 0;
    int position_ = 0;
    std::map<int, PageView> views_;
    std::map<int, bool> ticks_;
    double touchX_ = 0;
    double touchTime_ = 0;
};
