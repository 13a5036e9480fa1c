#pragma once

#include "ui/list_of.h"
#include "ui/ui_base.h"

#include <cstdint>
#include <map>
#include <vector>

class FRAME_gwar_ready;

/// A place of the support-buff grid: an empty place, a job's title, or a buff.
struct GwarBuffCell {
    enum KIND : int { EMPTY = 0, TITLE = 1, BUFF = 2 };
    int kind = EMPTY;
    int job = 0;
    int id = 0;
    /// Of a title: its line in the description list.
    int line = 0;
};

/// The grid of support buffs: each job's group on a row of its own, its title in the first column.
class LIST_gwar_buff final : public ListOf<GwarBuffCell> {
public:
    explicit LIST_gwar_buff(const engine::Rect& box);

    void setUnselectedMulti() override;

private:
    void onCellInit(UILayout& ui, const Item& cell, int index) override;
    void onCellSelected(UILayout& ui, const Item& cell, bool selected, bool isInit) override;
};

/// One line of the description list: a job's title line, or a buff's description.
struct GwarBuffLine {
    bool isTitle = false;
    int job = 0;
    int id = 0;
};

class LIST_gwar_buff_detail final : public ListOf<GwarBuffLine> {
public:
    explicit LIST_gwar_buff_detail(const engine::Rect& box);

private:
    engine::Size getCellSize(int row) override;
    std::string getCellName(int row) override;
    void onCellInit(UILayout& ui, const Item& line, int index) override;
    void onExit() override;

    /// The height of each buff's row, measured on a hidden sample cell.
    double rowHeight(int id);

    Ref<UILayout> sample_;
    std::map<int, double> heights_;
};

/// Where the guild's managers choose the support buffs that its army takes into the war, within its support points.
/// It holds the edit lock of the army and the buffs while it is open.
class FRAME_gwar_buff final : public UI_base {
public:
    /// Fetches the saved buffs, then takes the lock; either failing opens nothing.
    static void open(const Ref<FRAME_gwar_ready>& parent);

    FRAME_gwar_buff(const Ref<FRAME_gwar_ready>& parent, std::vector<std::int64_t> savedIDs, std::int64_t totalPoint);

    /// The title of a job: "全部" for 0, else its class name.
    static std::string jobTitle(int job);

    struct Changed {
        std::vector<std::int64_t> ids;
        bool changed = false;
    };
    Changed checkChanged() const;
    int pointLimit() const;
    int selectedPoints() const;

private:
    void initUI() override;
    void buildLists();
    void selectSaved();
    void refreshState();
    void tapBuff(int index);
    void tapTitle(int job);
    void confirm();

    Weak<FRAME_gwar_ready> parent_;
    const std::vector<std::int64_t> savedIDs_;
    const std::int64_t totalPoint_;
    Ref<LIST_gwar_buff> grid_;
    Ref<LIST_gwar_buff_detail> detail_;
    /// Where each buff stands in the grid.
    std::map<int, int> gridPlace_;
};

/// One support buff: its icon, cost, description and the guild building it needs.
class FRAME_gwar_buff_detail final : public UI_base {
public:
    static void open(int buffID);

    explicit FRAME_gwar_buff_detail(int buffID) : UI_base("frame_gwar_buff_detail", BIG_TYPE::POP), id_(buffID) {}

    /// The required building's name and level, the level in `font3` when the guild has reached it.
    static void showBuilding(UILayout& ui, const std::string& tag, int buffID);

private:
    void initUI() override;

    const int id_;
};
