#pragma once

#include "view/actv/actv_page.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

class LIST_actv_tag;

/// A tab of the activities window: an activity's main tab, or one of the kinds of content it hosts.
struct ActvTab {
    bool isMain = false;
    /// 0 on a main tab, else the kind (`GameConfig::ACTV_TYPE`).
    int type = 0;
    std::string label;
    std::string uiClass;
    std::optional<std::string> uiName;
    ActvTabData data;
    Callback<int()> countRedot;
};

/// The activities window: for each activity in its viewing window a main tab and a sub-tab for each kind of content
/// that it shows now, beside the page of the chosen tab. Pages are kept by kind and handed the data of the tab chosen.
class FRAME_actv final : public UI_base {
public:
    /// On the main tab of that activity when it has one, else on the first; with `type`, on the activity's tab of that
    /// kind when it has one.
    static void open(std::optional<int> actvID = std::nullopt, std::optional<int> type = std::nullopt);
    /// The tabs as the window would show them now.
    static std::vector<ActvTab> getList();
    /// Of all tabs, counted afresh.
    static int countRedot();

    explicit FRAME_actv(std::optional<int> actvID, std::optional<int> type = std::nullopt);

    /// The activity that it was asked to open on.
    std::optional<int> openedOn() const { return openOn_; }
    /// From 1; 0 while there is no tab.
    int selected() const { return selected_; }
    const std::vector<ActvTab>& tabs() const { return tabs_; }
    /// The page shown now; absent when none is.
    Ref<ActvPage> shownPage() const;

private:
    void initUI() override;
    void subscribe() override;

    /// Takes the tabs anew and keeps the chosen one: the same activity and kind, else the one now at its position, or
    /// the last. The page is shown again when `showPage`, or when the chosen tab had gone.
    void rebuild(bool showPage);
    void select(int index);
    void showSelected();

    std::optional<int> openOn_;
    std::optional<int> openType_;
    std::vector<ActvTab> tabs_;
    int selected_ = 0;
    /// By kind: every activity's tab of one kind shares its page.
    std::map<int, Ref<ActvPage>> pages_;
    /// The kind whose page the selected tab could not build.
    std::optional<int> missing_;
    Ref<LIST_actv_tag> list_;
};

/// The page of an activity's main tab: its picture, its times, the preview, and the way to its festival's character.
class FRAME_actv_main final : public ActvPage {
public:
    FRAME_actv_main(const std::optional<std::string>& uiName, const ActvTabData& data);

    void resetData(const ActvTabData& data) override;
    void refresh() override;

private:
    void initUI() override;
    void subscribe() override;
    void showPicture();
    void showTimes();
    /// The festival of the activity whose shop is open, if any.
    std::optional<int> openFestival() const;

    ActvTabData data_;
};

/// The activity's title and description.
class FRAME_actv_preview final : public UI_base {
public:
    static void open(const Ref<const proto::actvData>& record);

    explicit FRAME_actv_preview(Ref<const proto::actvData> record);

private:
    void initUI() override;

    Ref<const proto::actvData> record_;
};
