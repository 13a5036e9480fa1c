#pragma once

#include "model/probup/info_probup.h"
#include "view/actv/actv_page.h"

#include <string>
#include <vector>

class LIST_probup;

/// The badge that a screen puts on itself while live activities raise chances of its own: it counts the raises of
/// its types, and opens their list. It hides while there is none.
class FRAME_probup final : public UI_base {
public:
    /// Adds one to the screen, its top edge at the top of the flag and centred on it. `title` is already translated.
    static void createOnFlag(UILayout& screen, const std::string& flagName, const std::string& title,
                             const std::vector<int>& types);

    FRAME_probup(std::string title, std::vector<int> types, const engine::Rect& rect);

    void refresh() override;

private:
    void initUI() override;
    void subscribe() override;

    std::string title_;
    std::vector<int> types_;
    engine::Rect rect_;
};

/// The raises of the badge's types over all open activities.
class FRAME_probup_detail final : public UI_base {
public:
    static void open(const std::string& title, const std::vector<int>& types);

    FRAME_probup_detail(std::string title, std::vector<int> types);

    void refresh() override;

private:
    void initUI() override;
    void subscribe() override;

    std::string title_;
    std::vector<int> types_;
    Ref<LIST_probup> list_;
};

/// The activities window's page of one activity's raises, under its picture.
class FRAME_probup_campaign final : public ActvPage {
public:
    FRAME_probup_campaign(const std::optional<std::string>& uiName, const ActvTabData& data);

    void resetData(const ActvTabData& data) override;
    void refresh() override;

private:
    void initUI() override;
    void subscribe() override;

    int actvID_;
    Ref<LIST_probup> list_;
};
