#include "view/hud/entry_jobs.h"

#include "model/abyss/info_abyss_reward.h"
#include "model/actv/info_actv_record.h"
#include "model/actv/info_actv_stage.h"
#include "model/arena/info_arena.h"
#include "model/campfire/info_campfire.h"
#include "model/charge/info_charge.h"
#include "model/dungeon/dungeon_where.h"
#include "model/dust/info_dust.h"
#include "model/guide/info_guide.h"
#include "model/hero/info_hero.h"
#include "model/item/info_item.h"
#include "model/likes/info_likes.h"
#include "model/order/info_order.h"
#include "model/params/info_params.h"
#include "model/pet/info_pet.h"
#include "model/sigil/info_sigil.h"
#include "model/union/info_union.h"
#include "model/user/info_user.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "runtime/time.h"
#include "ui/pop_msg.h"
#include "view/common/pop_reward.h"
#include "view/exchange/camp_stalls.h"
#include "view/hud/links/camp_entry_links.h"
#include "world/unit/player.h"

namespace EntryJobs {
namespace {

using Action = Callback<void()>;

constexpr int kHeadType = 18;
constexpr int kFrameType = 19;
constexpr int kGuildGuide = 38;

/// The day of the last daily report; a restart shows it again.
std::optional<int> marukaDay;

void showDelayedPurchases(const InfoOrder::Recovered& recovered) {
    const std::string title = getSrcText("充值补单到账");
    if (!recovered.rewards.empty()) POP_reward::openMixed(recovered.rewards, {}, title);
    std::string names;
    for (const std::string& goods_id : recovered.goods) {
        if (const Row goods = CsvParser::findCsvData("rmb_cost", goods_id)) names += "\n" + goods.text("name");
    }
    if (names.empty()) return;
    POP_msg::open(fmt::format("[color={}]{}[/color]{}", Style::goldenStr, title, names), {.align = Style::left});
}

void showExpiredHeads(const proto::user_head_check::Reply& reply) {
    std::vector<ItemCount> items;
    std::set<int> types;
    for (const std::int64_t id : reply.changed) {
        items.push_back({static_cast<int>(id), 1});
        types.insert(CsvParser::getCsvData("item", id).integer("type"));
    }
    if (items.empty()) return;
    if (!types.contains(kHeadType)) return POP_show_item::open(items, getSrcText("头像框过期"));
    POP_show_item::open(items, types.contains(kFrameType) ? getSrcText("头像和头像框过期") : getSrcText("头像过期"));
}

void enterCamp(engine::Node& hud) {
    showFirstReport(notify::safeFunc(&hud, [&hud] { startGuide(hud); }));
    CampStalls::initStall(hud);
    InfoArena::battleOverCheck();
    if (!InfoUser::refreshHeadFrameArena()) InfoUser::checkHead(showExpiredHeads);
}

void enterGuild(engine::Node& hud) {
    if (InfoGuide::getFreeRecord(kGuildGuide) != 0 || !Player::current) return;
    InfoGuide::guideFree(kGuildGuide, Player::current->position(), refOf(&hud), {});
}

void checkSeasons() {
    if (InfoArena::isActived()) InfoArena::checkSeason();
    InfoCampfire::checkSeason();
    InfoSigil::autoOff();
    InfoActvStage::checkRankingReward();
}

/// The pop-ups of one report, which ends when the last has closed.
struct Report : Object {
    int open = 0;
    /// Those of the pop-ups that did not wait for the loading.
    int others = 0;
    Action onClose;
    CampEntryLinks::ReportEntries entries;

    /// Counts one more pop-up, and returns what its closing calls.
    Action count() {
        ++open;
        return [self = refOf(this)] {
            if (--self->open == 0) self->onClose();
        };
    }
    Action countOther() {
        ++others;
        return count();
    }
};

/// A failed step ends the loading, and the report is left out. The report then ends with the other pop-ups, and
/// without them not on this entry.
void loadEntries(const Ref<Report>& report, std::vector<std::int64_t> lacking, bool hasLikes) {
    const Action shown = report->count();
    const Action show = [report, shown] { CampEntryLinks::openFirstReport(report->entries, shown); };
    const Action closed = [report, shown] {
        if (report->others == 0) report->onClose = {};
        shown();
    };
    const Action harvest = [=] {
        if (!hasLikes) return show();
        const auto onHarvest = [report, show](const Value& data) {
            report->entries.likes = data;
            show();
        };
        InfoLikes::harvest(onHarvest, closed);
    };
    if (lacking.empty()) return harvest();
    const auto onChecked = [report, harvest](const proto::item_drop_check::Reply& reply) {
        report->entries.valuables = reply.list.get();
        harvest();
    };
    InfoItem::dropCheck(std::move(lacking), onChecked, closed);
}

}

void showFirstReport(const Action& onClose) {
    InfoCharge::recoverGift();
    const auto report = make<Report>();
    report->onClose = onClose;
    // Holds the report open until everything has been started.
    const Action started = report->count();
    if (InfoAbyssReward::hasReward()) CampEntryLinks::claimAbyssReward(report->countOther());

    const bool isDaily = InfoGuide::isFin() && marukaDay < Time::getToday();
    if (isDaily) {
        marukaDay = Time::getToday();
        // Today's sign went out on entry: the day's pop-ups wait for its answer, so that the day it signs is among
        // those to claim, as it would be on any later start of the day.
        InfoActvRecord::afterSign([report, held = report->count()] {
            CampEntryLinks::openDailyOffers([report] { return report->countOther(); });
            held();
        });
    }
    const std::vector<std::int64_t> lacking = InfoItem::getDropCheckList();
    const bool hasLikes = isDaily && InfoLikes::countLikesOffline() > 0;
    if (hasLikes || !lacking.empty()) loadEntries(report, lacking, hasLikes);
    started();
}

void forget() {
    marukaDay.reset();
}

void run(engine::Node& hud) {
    InfoOrder::recover(showDelayedPurchases);
    if (InfoParams::getValue("union_gwar") == 1) InfoUnion::warTriggerCheck();
    if (InfoParams::getValue("union_pve") == 1) InfoUnion::pveTriggerCheck();
    InfoActvRecord::trySign();

    if (InfoDungeon::isCamp()) {
        enterCamp(hud);
    } else if (InfoDungeon::isHome()) {
        initHome();
    } else if (InfoUnion::inMap()) {
        enterGuild(hud);
    } else {
        startGuide(hud);
    }
    if (InfoDungeon::isCamp() || InfoDungeon::inDustPrepare()) checkSeasons();
    InfoHero::autoOff();
    InfoPet::autoOff();
    InfoDust::checkSeason();
}

}
