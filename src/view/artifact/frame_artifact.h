#pragma once

#include "model/artifact/info_artifact.h"
#include "model/hero/hero_ref.h"
#include "ui/ui_base.h"
#include "view/card/frame_card.h"

#include <cstdint>
#include <vector>

class CostList;
class LIST_artifact_attr_change;
class LIST_artifact_star;
class LIST_card_tag;

/// The pop-up of one artifact: its header, and the tabs of information, forging, stars and attribute change, with the
/// lock, the dismissal and the buttons that its caller asks for.
class FRAME_artifact final : public UI_base {
public:
    /// The card screen's, with the same buttons.
    using OPEN_TYPE = FRAME_card::OPEN_TYPE;
    enum class UI_TYPE : std::uint8_t { NORMAL, COPY, PREVIEW };

    /// One for each button, in order. Each is given what to pass to `PopManager::closeTo`.
    using Actions = std::vector<Callback<void(const Ref<engine::Node>& popUp)>>;

    static void open(const ArtifactRef& artifactInfo, OPEN_TYPE openType = OPEN_TYPE::NONE, Actions actions = {});
    /// Another player's artifact, to look at, on that player's hero whose skill it may serve.
    static void openCopy(const ArtifactRef& artifactInfo, const HeroRef& copyHero, OPEN_TYPE openType = OPEN_TYPE::NONE,
                         Actions actions = {});
    /// A worn artifact, to look at.
    static void openPreview(const ArtifactRef& artifactInfo, OPEN_TYPE openType = OPEN_TYPE::NONE,
                            Actions actions = {});

    FRAME_artifact(ArtifactRef artifactInfo, UI_TYPE uiType, OPEN_TYPE openType, Actions actions,
                   HeroRef copyHero = {});

    /// A row of the star list: 1 the star now on the information tab, 2 the star now on the star tab, 3 the next
    /// star, 4 the note on a skill that does not match.
    struct StarRow {
        int type = 1;
        ArtifactRef info;
        /// For the note: whether the artifact serves its wearer's skill.
        bool isMatched = false;
    };

    /// A slot of the change tab: its attribute now, and what it will become.
    struct PendingAttr {
        AttrValue entry;
        AttrId originalAttr;
    };

private:
    static void present(const ArtifactRef& artifactInfo, UI_TYPE uiType, OPEN_TYPE openType, Actions actions,
                        const HeroRef& copyHero = {});
    bool isMatched() const;

    void initUI() override;
    void initButtons();
    void initLock();
    void initPanels();
    void initChangeTab();
    void subscribe() override;
    void setTab(int index);
    void refreshDetail(bool fromTab = false);
    void refreshHeader();
    void refreshBadge();
    void showInfoTab();
    void showForgeTab();
    void showStarTab();
    void dismiss();
    void forge(bool isStar);

    // The change tab.
    void resetAttr();
    void selectAttr(int index);
    void selectAttrChange(int index);
    void showPending();
    void confirmChange();

    bool isOwned() const;

    ArtifactRef artifactInfo_;
    const UI_TYPE uiType_;
    const OPEN_TYPE openType_;
    const Actions actions_;
    const HeroRef copyHero_;
    int tab_ = 1;
    Weak<engine::Node> container_;
    std::vector<Ref<engine::Node>> badge_;
    std::vector<Ref<UILayout>> panels_;
    Ref<LIST_card_tag> tabs_;
    Ref<LIST_artifact_star> infoStars_;
    Ref<LIST_artifact_star> upStars_;
    Ref<CostList> forgeCost_;
    Ref<CostList> starCost_;
    std::vector<PendingAttr> pending_;
    std::optional<int> selectedSlot_;
    Ref<LIST_artifact_attr_change> current_;
    Ref<LIST_artifact_attr_change> candidates_;
};
