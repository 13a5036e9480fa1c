/*
 * Shows up to three heads for tasks and up to six for characters worth a visit; a tap on a head
 * walks the party to its character. refreshTaskHeads and refreshLeadHeads each take their list,
 * bring the number of heads in line through resizeHeads and fill them through showCharacter. As
 * heads are reused, a fill has to replace what the last one left. subscribe ties the heads, the
 * banner and the buttons to their own data, so that each group can be refreshed by itself.
 */
#include "view/hud/frame_main_task.h"

#include "model/abyss/info_abyss_gift.h"
#include "model/abyss/info_abyss_pass.h"
#include "model/achieve/info_first_achieve.h"
#include "model/actv/info_actv.h"
#include "model/arena/info_arena.h"
#include "model/building/info_building.h"
#include "model/core/info_core.h"
#include "model/farm/info_farm.h"
#include "model/furnace/info_furnace.h"
#include "model/gacha/info_gacha.h"
#include "model/guide/info_guide.h"
#include "model/home/info_delay_item.h"
#include "model/home/info_home.h"
#include "model/item/info_item.h"
#include "model/kanban/info_kanban.h"
#include "model/likes/info_likes.h"
#include "model/params/info_params.h"
#include "model/pet/info_pet_hatch.h"
#include "model/task/info_task_quest.h"
#include "model/travel/info_travel.h"
#include "model/user/info_function.h"
#include "runtime/csv_parser.h"
#include "runtime/icon_manager.h"
#include "runtime/looper.h"
#include "runtime/manager_info.h"
#include "runtime/random.h"
#include "ui/animation.h"
#include "ui/ui_manager.h"
#include "world/clip/portrait_manager.h"
#include "world/map/camp_utils.h"

namespace TAG = InfoBuilding::TAG;

namespace {

// Each place needs a flag in the layout: flag_head_1 to flag_head_3 for these, flag_lead_1 to
// flag_lead_6 for the leads.
constexpr size_t kTaskPlaces = 3;
constexpr size_t kLeadPlaces = 6;
// Inside a head the picture lies lowest, the border over it and the marks on top.
constexpr int kHeadDepth = 100;
constexpr int kBorderDepth = 200;
constexpr int kMarkDepth = 300;
constexpr double kBorderOpacity = 200;
constexpr double kMarkRotation = -10;
constexpr int kShortestMarkRest = 25;
constexpr int kLongestMarkRest = 30;
/// Of the pictures: a face fills its frame, and a building must fit into it.
constexpr double kFaceScale = 2.5;
constexpr double kBuildingScale = 0.3;
constexpr int kArtifactFeature = 10700;

bool isBuilt(int tag) {
    return InfoBuilding::getBuildingLevel(tag).effective > 0;
}

// Makes a plain function out of a counter, as LeadRule holds a function pointer, which can't carry
// the counter along as a captured value.
template <int (*countRedot)()>
bool hasRedot() {
    return countRedot() > 0;
}

bool hasArtifactReward() {
    return InfoParams::getValue("artifact") == 1 && InfoFunction::checkFuncOpen(kArtifactFeature) &&
           InfoCore::countRedot() > 0;
}

/// A character who is worth a visit while something holds.
struct LeadRule {
    int npc;
    bool (*isDue)();
};

// The order is a ranking: places are limited, and an earlier rule comes first. A stock is due when
// it is full, at 20 of 20 but not at 19. isBuilt is asked before it, since 0 of 0 would pass the
// comparison too.
constexpr LeadRule kLeadRules[] = {
    {10010, [] { return isBuilt(TAG::FURNACE) && InfoFurnace::getCash().stock >= InfoFurnace::getCash().max; }},
    {10301, [] { return isBuilt(TAG::FARM) && InfoFarm::countHarvest().stock >= InfoFarm::countHarvest().max; }},
    {10302, [] { return isBuilt(TAG::FARM) && InfoFarm::getNewSeed(); }},
    {10102, hasRedot<InfoAbyssGift::countRedot>},
    {10024, hasRedot<InfoTravel::countRedot>},
    {10101, hasRedot<InfoKanban::countRedot>},
    {10025, hasRedot<InfoLikes::countRedot>},
    {30002023, hasRedot<InfoPetHatch::countRedot>},
    {10020, hasRedot<InfoArena::countRedot>},
    {30007, hasRedot<InfoGacha::countRedot>},
    {10030, [] { return InfoDelayItem::countReady(InfoHome::DELAY_TYPES) > 0; }},
    {10035, hasArtifactReward},
};

// For a new building the two ids can differ: the party walks to the site while the head shows the
// keeper. For a rule they are the same.
struct Lead {
    int walkTo = 0;
    int shown = 0;
    bool isBuild = false;
};

std::vector<Lead> currentLeads() {
    std::vector<Lead> leads;
    // Until the guide is finished no new building is offered, but the rules below still apply.
    for (const int tag : InfoGuide::isFin() ? InfoBuilding::getNewBuildList() : std::vector<int>{}) {
        const auto site = CampUtils::findBulding0Npc(tag);
        const auto keeper = CampUtils::findBuldingNpc(tag);
        // Either character stands in for the other: with a site and no keeper, both ids are the
        // site's. With neither, the building is left out.
        if (site || keeper) leads.push_back({(site ? site : keeper)->id, (keeper ? keeper : site)->id, true});
    }
    for (const auto& [npc, isDue] : kLeadRules) {
        // A rule whose character has no row in the npc table is skipped, as showCharacter has to
        // read that row.
        if (isDue() && CsvParser::findCsvData("npc", npc)) leads.push_back({npc, npc});
    }
    return leads;
}

void showCharacter(UILayout& head, int shown, int walkTo) {
    head.button("border", [walkTo] { CampUtils::goNpc(walkTo); });
    head.removeIconOnFlag("flag_icon");
    const Row npc = CsvParser::getCsvData("npc", shown);
    if (const auto icon = npc.textIf("icon")) {
        head.createIconOnFlag("flag_icon", IconManager::getHeadPic(*icon),
                              {.fit = SCALE_TYPE::FILL, .depth = kHeadDepth});
        return;
    }
    const UIFlag& face = head.flag("flag_icon");
    // An npc without a size counts as 1 and gets the face scale of 2.5; from size 2 on it is taken
    // for a building and gets 0.3.
    const double scale = npc.integer("size", 1) > 1 ? kBuildingScale : kFaceScale;
    const auto mugshot = PortraitManager::getNpcMugshot(shown, face.size(), {.scale = scale, .offset = {0, -1}});
    mugshot->setScaleX(-mugshot->getScaleX());
    mugshot->setPosition(face.center());
    head.addChild(mugshot, kHeadDepth);
    head.setComponentToTag("flag_icon", mugshot);
}

void showTaskMark(UILayout& head, const std::string& name) {
    const std::string animation = "head_" + name;
    const auto shown = head.getComponentByTag<Animation>("flag_task_icon");
    // The same mark plays on, so a refresh doesn't set it back to another frame.
    if (shown && shown->animationName == animation) return;
    head.removeComponentByTag("flag_task_icon");
    const auto mark = make<Animation>();
    mark->load(animation);
    mark->setLooper(Looper::core());
    // The random rest on the last frame and the random first frame keep several marks from moving
    // in step.
    mark->setLastFrameFreeze([] { return Unseeded::nextInt(kShortestMarkRest, kLongestMarkRest); });
    mark->randomizeFrame();
    mark->setRotation(kMarkRotation);
    mark->setPosition(head.flag("flag_task_icon").center());
    head.addChild(mark, kMarkDepth);
    head.setComponentToTag("flag_task_icon", mark);
}

}

void FRAME_main_task::initUI() {
    initButtons();
}

void FRAME_main_task::refresh() {
    refreshTaskHeads();
    refreshBanner();
    refreshBannerRedot();
    refreshButtons();
    refreshLeadHeads();
}

void FRAME_main_task::subscribe() {
    notify::safeRegister(this, InfoTaskQuest::kSnapshot, [this] { refreshTaskHeads(); });
    ManagerInfo::onDataChange(this, InfoActv::kTopic, [this] { refreshBanner(); });
    notify::safeRegister(this, InfoActv::kRedot, [this] { refreshBannerRedot(); });
    notify::safeRegister(this, InfoAbyssPass::kCampaignChanged, [this] { refreshButtons(); });
    ManagerInfo::onDataChange(this, {InfoGuide::kMainTopic, InfoParams::kTopic}, [this] { refreshButtons(); });
    // Leads draw on many models, so a change to one of these has the whole list worked out anew,
    // through a delayed call.
    ManagerInfo::onDataChange(this,
                              {InfoTravel::kTopic, InfoFirstAchieve::kTopic, InfoKanban::kTopic, InfoLikes::kTopic,
                               InfoPetHatch::kTopic, InfoArena::kTopic, InfoAbyssGift::kTopic, InfoItem::kTopic,
                               InfoFarm::kTopic, InfoDelayItem::kTopic, InfoBuilding::kTopic, InfoCore::kTopic},
                              [this] { delayCall("leads", [this] { refreshLeadHeads(); }); });
    const auto avoidNotch = [this] { setPositionX(UIManager::getLiuhai() == "right" ? -UIManager::LIUHAI_WIDTH : 0); };
    notify::safeRegister(this, UIManager::kLiuhaiChange, avoidNotch);
    avoidNotch();
}

void FRAME_main_task::resizeHeads(std::vector<Ref<UILayout>>& heads, size_t count, const std::string& kind,
                                  const std::string& flagPrefix) {
    for (; heads.size() > count; heads.pop_back()) heads.back()->removeFromParent();
    while (heads.size() < count) {
        const auto head = heads.emplace_back(UIManager::getUI("com_" + kind + "_head"));
        head->setAnchor({0.5, 0.5});
        // The new head is already counted, so the first one gets the flag that ends in 1.
        head->setPosition(flag(flagPrefix + std::to_string(heads.size())).center());
        head->component("border")->setDepth(kBorderDepth);
        head->component("border")->setOpacity(kBorderOpacity);
        addChild(head, kHeadDepth);
    }
    expose(kind + "Heads", heads);
}

void FRAME_main_task::refreshTaskHeads() {
    const auto tasks = InfoTaskQuest::getList();
    // Tasks beyond the third get no head: 5 tasks give 3 heads, and the loop over the heads stays
    // inside the list.
    resizeHeads(taskHeads_, std::min(tasks.size(), kTaskPlaces), "task", "flag_head_");
    for (size_t i = 0; i < taskHeads_.size(); ++i) {
        const int npc = CsvParser::getCsvData("task", tasks[i].base_id).integer("npc");
        showTaskMark(*taskHeads_[i], InfoTaskQuest::getIconName(tasks[i]));
        showCharacter(*taskHeads_[i], npc, npc);
    }
}

void FRAME_main_task::refreshLeadHeads() {
    const std::vector<Lead> leads = currentLeads();
    // New buildings come first in the list: with 2 of them and 5 rules due, the last rule gets no
    // head.
    resizeHeads(leadHeads_, std::min(leads.size(), kLeadPlaces), "lead", "flag_lead_");
    for (size_t i = 0; i < leadHeads_.size(); ++i) {
        UILayout& head = *leadHeads_[i];
        showCharacter(head, leads[i].shown, leads[i].walkTo);
        for (const char* tag : {"redot", "build"}) head.component(tag)->setDepth(kMarkDepth);
        // Both marks are set each time, as the head may have shown the other kind before.
        head.show("redot", !leads[i].isBuild);
        head.show("build", leads[i].isBuild);
    }
}
