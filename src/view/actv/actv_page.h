#pragma once

#include "base/callback.h"
#include "base/ref.h"
#include "proto/records/actv.h"
#include "runtime/event_name.h"
#include "ui/ui_base.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// What a tab hands its page. A main tab gives the activity's record (and its id); a sub-tab gives the activity's id,
/// and the targets' pages also the kind (`actv_type` 4 or 7).
struct ActvTabData {
    int actv_id = 0;
    std::optional<int> actv_type;
    /// Only on a main tab.
    Ref<const proto::actvData> record;
};

/// A page of the activities window or of the campaign hub. It is built on its layout with the tab's data, reads what
/// it needs of its model by `actv_id` (and `actv_type`), and refreshes itself on its model's data changes. The window
/// only places it, shows or hides it, hands it other data, and removes it; a page's red dot is asked of its model,
/// never of the page.
///
/// A kind's page derives from this, takes `(const std::optional<std::string>& uiName, const ActvTabData& data)` in its
/// constructor, using its own layout when `uiName` is absent, and adds its row to the table in actv_pages.cpp.
class ActvPage : public UI_base {
public:
    using UI_base::UI_base;

    /// The tab now chosen shows a page of this kind for `data`. A page that overrides it takes over the activity (and
    /// kind) and refreshes; by default it stays as it was.
    virtual void resetData(const ActvTabData& data);

    /// The name of its kind, as the tab entry gives it; the window sets it once the page is built.
    std::string uiClass;
};

using ActvPageFactory = Callback<Ref<ActvPage>(const std::optional<std::string>& uiName, const ActvTabData& data)>;

namespace ActvPages {

/// The factory of the page class of that name ("FRAME_actv_monster"); null for a class that the table lacks.
const ActvPageFactory* find(std::string_view uiClass);

/// Builds the page and sets its `uiClass`; null for an unknown class.
Ref<ActvPage> build(std::string_view uiClass, const std::optional<std::string>& uiName, const ActvTabData& data);

/// The factory of a page whose constructor takes the contract's two arguments.
template <class Page>
Ref<ActvPage> makePage(const std::optional<std::string>& uiName, const ActvTabData& data) {
    return make<Page>(uiName, data);
}

}

/// One kind of content as the activities window shows it: a sub-tab after its activity's main tab.
struct ActvSubTab {
    /// `GameConfig::ACTV_TYPE`.
    int type = 0;
    /// The layout handed to the page; absent for the page's own.
    std::optional<std::string> uiName;
    std::string uiClass;
    /// Both the kind's open test and its content test for the activity: whether the tab is there.
    Callback<bool(int actvID)> isShown;
    /// The tab's red dots; absent for none.
    Callback<int(int actvID)> countRedot;
    /// The tab's text; absent for the ui label "FRAME_actv.list_" and the type.
    Callback<std::string(int actvID)> label;
    /// Handed to the page as `actv_type`; the targets' two kinds share one page.
    std::optional<int> actvType;
    /// The kind's data change, on which an open window takes its tabs anew; absent for none.
    std::optional<DataTopic> topic;
    /// Whether that change also shows the chosen tab's page again, as a change of its records does; a change that
    /// only moves red dots (the turntable's) leaves the page as it is.
    bool topicShowsPage = true;
};

namespace ActvPages {

/// In the order of the window's sub-tabs, which is not that of the codes.
const std::vector<ActvSubTab>& subTabs();

}
