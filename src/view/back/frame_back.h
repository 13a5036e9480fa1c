#pragma once

#include "model/back/info_back.h"
#include "ui/ui_base.h"

#include <map>
#include <optional>
#include <vector>

class LIST_back_label;
class LIST_back_record;
class LIST_back_achieve;

/// The screen of a returning-player event: a column of tabs with their red dots, and the page of the chosen tab. The
/// pages are built when first chosen and kept, and go on showing the event record they were given.
class FRAME_back final : public UI_base {
public:
    static void open(InfoBack::Event event);

    explicit FRAME_back(InfoBack::Event event);

private:
    void initUI() override;
    void subscribe() override;

    void fillTabs();
    void showPage(int index);

    InfoBack::Event event_;
    std::vector<InfoBack::Tab> tabs_;
    int selected_ = 1;
    std::map<int, Ref<UILayout>> pages_;
    Ref<LIST_back_label> labels_;
};

/// The sign-in track: a day a cell, seven in sight.
class FRAME_back_record final : public UI_base {
public:
    explicit FRAME_back_record(InfoBack::Event event) : UI_base("iframe_back_record"), event_(std::move(event)) {}

    void refresh() override;

private:
    void initUI() override;
    void subscribe() override;
    void onDay(int day, const Row& row);

    InfoBack::Event event_;
    Ref<LIST_back_record> list_;
};

/// The daily tasks with their set reward (type 1), or the full tasks with a reward each (type 2).
class FRAME_back_achieve final : public UI_base {
public:
    FRAME_back_achieve(InfoBack::Event event, int pageType)
        : UI_base("iframe_back_achieve"), event_(std::move(event)), pageType_(pageType) {}

    void refresh() override;

private:
    void initUI() override;
    void subscribe() override;

    InfoBack::Event event_;
    int pageType_;
    Ref<LIST_back_achieve> list_;
};

/// The event's stage: what it is, its reward once a period, and the way in.
class FRAME_back_stage final : public UI_base {
public:
    explicit FRAME_back_stage(InfoBack::Event event) : UI_base("iframe_back_stage"), event_(std::move(event)) {}

    void refresh() override;

private:
    void initUI() override;
    void subscribe() override;

    InfoBack::Event event_;
};
