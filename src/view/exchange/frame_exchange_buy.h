#pragma once

#include "model/exchange/info_exchange.h"
#include "ui/list_of.h"
#include "view/common/side_panel.h"

#include <map>
#include <optional>
#include <set>

class ClipOnMap;
template <class Tab>
class TabList;
/// The buy screen's tabs, one for each chosen catalog.
using LIST_exchange_catalog = TabList<Row>;

/// The goods of one catalog: header rows, goods and the waiting row that loads the next page when it comes into view.
class LIST_exchange_buy final : public ListOf<InfoExchange::BuyRow> {
public:
    explicit LIST_exchange_buy(const engine::Rect& box);

    /// The catalog whose pages the waiting row asks for.
    void setCatalog(int catalog) { catalog_ = catalog; }
    Callback<void(const Ref<proto::exchangeGood>& good)> onBuy;

private:
    std::string getCellName(int row) override;
    engine::Size getCellSize(int row) override;
    void onCellInit(UILayout& ui, const InfoExchange::BuyRow& row, int index) override;
    void onCellRemove(UILayout& ui, const InfoExchange::BuyRow& row, int index) override;

    void showGood(UILayout& ui, const Ref<proto::exchangeGood>& good);
    void startWaiting(UILayout& ui, std::int64_t index);
    void appendMore(std::vector<InfoExchange::BuyRow> rows);

    int catalog_ = 0;
};

/// The market's goods, by catalog; opened from the market, or from another player's stall, whose goods then come
/// first.
class FRAME_exchange_buy final : public SidePanel {
public:
    static void open(const Ref<ClipOnMap>& npc, std::optional<proto::exchangeStall> stallData);

    explicit FRAME_exchange_buy(std::optional<proto::exchangeStall> stallData)
        : SidePanel("frame_exchange_buy"), stall_(std::move(stallData)) {}

private:
    void initUI() override;
    void onClose() override;
    double focusX() const override;

    void fillTabs();
    void showTab(int position);
    /// Of the selected tab; keeps the scroll position when asked to.
    void buildGoods(bool keepOffset = false);
    void buy(const Ref<proto::exchangeGood>& good);
    void closeGood(const Ref<proto::exchangeGood>& good);

    std::optional<proto::exchangeStall> stall_;
    Ref<LIST_exchange_catalog> tabs_;
    /// By catalog: its tab's extent along the bar.
    std::map<int, double> tabExtents_;
    Ref<LIST_exchange_buy> list_;
    std::optional<int> catalog_;
    std::set<std::string> viewed_;
};

/// Which catalogs the buy screen shows as tabs. Closing it, in any way, stores the choice.
class FRAME_exchange_catalog final : public UI_base {
public:
    static void open(Callback<void()> onComplete);

    FRAME_exchange_catalog() : UI_base("frame_exchange_catalog", BIG_TYPE::POP) {}

    std::vector<int> chosen() const;

private:
    void initUI() override;

    Ref<ListOf<Row>> list_;
};
