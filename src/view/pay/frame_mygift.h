#pragma once

#include "ui/list_of.h"
#include "ui/ui_base.h"

#include <optional>
#include <string>
#include <vector>

class RewardList;

// The screens of the offers made to this player alone. Both draw the same panel of one offer, which the buy button
// orders through the store.

/// What both screens draw of their offer, and how they ask for its picture.
class MygiftScreen : public UI_base {
public:
    /// The offer shown, if any.
    std::optional<int> shownID() const { return shown_; }

protected:
    explicit MygiftScreen(std::string layout) : UI_base(std::move(layout), BIG_TYPE::POP) {}

    void wirePanel();
    /// Draws the offer, or nothing when the store no longer holds it.
    void showOffer(int id);

private:
    void showBuy(int id);
    void showCount(int id);
    void showPicture(int id);
    void showGoods(int id, bool isShown);
    void startClock(int id);

    std::optional<int> shown_;
    /// The address of the picture that the panel waits for or shows.
    std::string pictureUrl_;
    Ref<RewardList> goods_;
};

/// One offer, at log-in, over a darker backdrop, with a tick that hides it for a week.
class FRAME_mygift final : public MygiftScreen {
public:
    static void open(int id, Callback<void()> onClose = {});

    explicit FRAME_mygift(int id) : MygiftScreen("frame_mygift"), id_(id) {}

    bool isIgnoreTicked() const { return isIgnore_; }

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    int id_;
    bool isIgnore_ = false;
};

class LIST_mygift_tag final : public ListOf<int> {
public:
    explicit LIST_mygift_tag(const engine::Rect& box);

private:
    void onCellInit(UILayout& ui, const int& id, int) override;
    void onCellSelected(UILayout& ui, const int& id, bool selected, bool) override;
};

/// Every offer open now, one tab each, as they were when it opened.
class FRAME_mygift_all final : public MygiftScreen {
public:
    /// Without an offer open now it says so and opens nothing.
    static void open();

    explicit FRAME_mygift_all(std::vector<int> tabs) : MygiftScreen("frame_mygift_all"), tabs_(std::move(tabs)) {}

    void select(int index);

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;

    std::vector<int> tabs_;
    int selected_ = 1;
    Ref<LIST_mygift_tag> tabList_;
};
