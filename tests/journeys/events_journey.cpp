// The live events' frame played by touch: the activity list pushed whole with its tabs and pages, reopened once an
// activity has ended, a rebuild that keeps the chosen tab, a monster hunt, a badge of raised chances with its list, the
// campaign hub's pages, and the login report of a day's first camp entry.

#include "driver/game_fixture.h"
#include "model/actv/info_actv.h"
#include "model/dungeon/info_dungeon.h"
#include "model/item/info_item.h"
#include "proto/abyss.h"
#include "proto/actv.h"
#include "proto/dungeon.h"
#include "proto/item.h"
#include "proto/likes.h"
#include "proto/probup.h"
#include "runtime/csv_parser.h"
#include "runtime/game_config.h"
#include "runtime/localization.h"
#include "runtime/time.h"
#include "standin/actv.h"
#include "standin/dungeon.h"
#include "standin/item.h"
#include "ui/labels.h"
#include "ui/list.h"
#include "ui/pop_manager.h"
#include "ui/ui_component.h"
#include "ui/ui_manager.h"
#include "view/actv/frame_actv.h"
#include "view/actv/frame_actv_monster.h"
#include "view/actv/frame_campaign.h"
#include "view/actv/frame_first_report.h"
#include "view/tavern/frame_tavern.h"

#include <gmock/gmock.h>
#include <sstream>

namespace {

namespace ACTV_TYPE = GameConfig::ACTV_TYPE;
using Localization::getSrcText;

constexpr std::int64_t kHour = 3600;
constexpr std::int64_t kDay = 24 * kHour;
/// Of the stand-in's schedule: a hunt with raised chances, and raised chances alone that end first.
constexpr int kHunt = 101;
constexpr int kBlessing = 102;
constexpr int kBoar = 101003;
constexpr int kLeopard = 101005;
constexpr int kApe = 101101;
constexpr int kGold = 100100;
/// Precious items, which the camp's entry puts back when they are lost.
constexpr int kPlan = 420001;
constexpr int kMould = 611021;
constexpr int kCharter = 600001;
constexpr int kGildedSignboard = 612012;
/// The letter sizes of the activities window's main tabs and of their sub-tabs.
constexpr double kMainTabSize = 20;
constexpr double kSubTabSize = 18;
/// What a tab's face keeps clear at each side of its title.
constexpr double kTabMargin = 8;

/// Played once in each language, for the pictures of both.
class EventsJourney : public GameFixture, public testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        serverOptions.liveEvents = true;
        if (GetParam() == "en") setLanguage("en");
    }

    void shots(const std::string& name) {
        shot(name + "_" + GetParam());
        if (GetParam() == "en") EXPECT_TRUE(showsNoChinese()) << name;
    }

    void setClocks(double time) {
        server().setTime(time);
        Time::setServerTime(time, Time::getTimezoneOffset());
    }

    Ref<FRAME_actv> window() const { return screen("frame_actv").as<FRAME_actv>(); }

    std::string tabOf(int actvID, int type) {
        return rowWhere<ActvTab>("frame_actv.flag_tag_list",
                                 [=](const ActvTab& tab) { return tab.data.actv_id == actvID && tab.type == type; });
    }

    bool hasTab(int actvID, int type) const {
        return std::ranges::any_of(window()->tabs(),
                                   [=](const ActvTab& tab) { return tab.data.actv_id == actvID && tab.type == type; });
    }

    /// The tab chosen now, as the window keeps it and as its column shows it.
    std::pair<int, int> chosen() const {
        const ActvTab& tab = window()->tabs().at(window()->selected() - 1);
        EXPECT_EQ(find("frame_actv.flag_tag_list").as<List>()->getSelectedIndex(), window()->selected())
            << "the highlight is on the chosen tab";
        return {tab.data.actv_id, tab.type};
    }

    void openFromHud() {
        tap("frame_dungeon.mainTaskUI.bt_actv");
        settle();
        ASSERT_EQ(topPopUp(), "frame_actv");
    }

    /// Shown for two days from an hour ago, with the hunt's banner and no page picture.
    proto::actvData activity(int id, std::int64_t hours = 48) {
        const auto now = static_cast<std::int64_t>(server().now());
        const std::string banner = fmt::format("http://127.0.0.1:{}/actv/hunt_banner.png", server().web().port());
        return {.id = id,
                .title = fmt::format("cn:活动{}|en:Event {}", id, id),
                .info = "cn:说明|en:About it",
                .banner = fmt::format("cn:{}|en:{}", banner, banner),
                .stime = now - kHour,
                .etime = now + hours * kHour,
                .shop_time = now + hours * kHour,
                .close = 0,
                .limit_level = 0};
    }
};

TEST_P(EventsJourney, TheFullListBringsItsTabsAndAnEndedActivityKeepsOnlyItsMainTab) {
    const auto start = static_cast<double>(server().now());
    standInCamp();
    ASSERT_TRUE(isShown("frame_dungeon.mainTaskUI.bt_actv")) << "the banner of the scheduled activities";
    openFromHud();
    ASSERT_TRUE(window()->openedOn());
    EXPECT_EQ(chosen(), std::make_pair(*window()->openedOn(), 0)) << "on the activity of the banner's slide";
    if (chosen().first != kHunt) {
        tap(tabOf(kHunt, 0) + ".unselected");
        settle();
    }
    // Every tab writes its title in the letters of its layout, a long one on two lines; only a title that those letters
    // cannot lay within the face's margins, for a word too wide or lines too many, takes smaller ones, and little
    // smaller.
    const auto column = find("frame_actv.flag_tag_list").as<List>();
    for (int index = 1; index <= static_cast<int>(window()->tabs().size()); ++index) {
        column->scrollToIndex(index);
        settle();
        const auto face =
            UIManager::findComponent(fmt::format("frame_actv.flag_tag_list[{}].unselected", index)).as<UIComponent>();
        ASSERT_TRUE(face && face->label) << "tab " << index;
        const double expected = window()->tabs().at(index - 1).type == 0 ? kMainTabSize : kSubTabSize;
        const std::string title = face->label->getText();
        engine::TextStyle full = face->label->getStyle();
        full.size = expected;
        full.lineHeight *= expected / face->label->getStyle().size;
        const double room = face->width - 2 * kTabMargin;
        full.wrapWidth = 0; // a word alone, on one line
        std::istringstream words(title);
        bool crowded = false;
        for (std::string word; words >> word;) crowded = crowded || engine::Label::measure(word, full).width > room;
        full.wrapWidth = room;
        crowded = crowded || engine::Label::measure(title, full).height > face->height - 2 * kTabMargin;
        if (crowded) {
            EXPECT_LT(face->label->getStyle().size, expected) << face->label->getText();
            EXPECT_GE(face->label->getStyle().size, expected - 2) << face->label->getText();
        } else {
            EXPECT_EQ(face->label->getStyle().size, expected) << face->label->getText();
        }
        if (face->label->getText().find("Grove") != std::string::npos) shots("actv_tab_long");
    }
    column->scrollToMin();
    settle();
    EXPECT_TRUE(hasTab(kHunt, ACTV_TYPE::monster));
    EXPECT_TRUE(hasTab(kHunt, ACTV_TYPE::probup));
    EXPECT_TRUE(hasTab(kBlessing, ACTV_TYPE::probup));
    EXPECT_FALSE(hasTab(kBlessing, ACTV_TYPE::monster)) << "it hosts no hunt";
    EXPECT_EQ(text("frame_actv.FRAME_actv_main.flag_time_shop"),
              getSrcText("兑换截止时间：") + getSrcText("同活动结束时间"));
    shots("actv_main");

    tap("frame_actv.FRAME_actv_main.bt_info");
    settle();
    ASSERT_EQ(topPopUp(), "frame_actv_preview");
    EXPECT_TRUE(showsText(GetParam() == "en" ? "tavern's hires are luckier" : "酒馆招募的概率提升"));
    shots("actv_preview");
    tapOutside();
    settle();

    tap(tabOf(kBlessing, 0) + ".unselected");
    settle();
    EXPECT_EQ(chosen(), std::make_pair(kBlessing, 0));
    EXPECT_NE(text("frame_actv.FRAME_actv_main.flag_time_shop"),
              getSrcText("兑换截止时间：") + getSrcText("同活动结束时间"))
        << "its exchange lasts a day longer";
    shots("actv_main_exchange");

    // A whole new list, with bindings, comes before the reply of whatever the player does next.
    standin::putActivity(server(), activity(300), {ACTV_TYPE::probup});
    settle();
    EXPECT_TRUE(hasTab(300, 0));
    EXPECT_FALSE(hasTab(300, ACTV_TYPE::probup)) << "it raises nothing";
    EXPECT_EQ(chosen(), std::make_pair(kBlessing, 0)) << "the list grew below the chosen tab";

    tapOutside();
    settle();
    setClocks(start + 80 * kHour);
    openFromHud();
    EXPECT_TRUE(hasTab(kBlessing, 0)) << "shown until its exchange ends";
    EXPECT_FALSE(hasTab(kBlessing, ACTV_TYPE::probup)) << "ended";
    EXPECT_TRUE(hasTab(kHunt, ACTV_TYPE::monster));
    shots("actv_after_end");
}

/// The window keeps the tab of the same activity and kind whatever moves it: a change of the list shows that tab's
/// page again; a change of the items (as of the turntable) moves the highlight with it and leaves the page.
/// The main page gives its room to the activity's picture, which shows nearly whole for every activity, and ends in the
/// dates and the button beside them, with no empty band below, in every window's shape.
TEST_P(EventsJourney, TheMainPageFillsItsPlaceWithTheWholePicture) {
    for (const auto& [width, height] : {std::pair{1136, 640}, {720, 720}}) {
        SCOPED_TRACE(fmt::format("{}x{}", width, height));
        setViewSize(width, height);
        standInCamp();
        FRAME_actv::open(kHunt);
        settle();
        std::vector<int> withPictures;
        for (const ActvTab& tab : window()->tabs()) {
            if (tab.type == 0 && tab.data.record && !tab.data.record->page->empty())
                withPictures.push_back(tab.data.actv_id);
        }
        ASSERT_GE(withPictures.size(), 3U);
        PopManager::closeAll();
        settle();
        for (const int id : withPictures) {
            SCOPED_TRACE(id);
            FRAME_actv::open(id);
            settle();
            const auto page = find("frame_actv.FRAME_actv_main").as<UILayout>();
            const auto picture = page->getComponentByTag<engine::Node>("pic_mask__pic");
            ASSERT_TRUE(picture);
            Ref<engine::Node> sprite = picture;
            while (sprite->getScreenBox().height <= 0 && !sprite->getChildren().empty()) {
                sprite = sprite->getChildren().front();
            }
            const engine::Rect drawn = sprite->getScreenBox();
            const engine::Rect place = page->getTransformToScreen().bounds(page->component("pic_mask")->rect());
            ASSERT_GT(drawn.height, 0);
            EXPECT_LE(drawn.width - place.width, 0.05 * drawn.width) << "cut at its sides";
            EXPECT_LE(drawn.height - place.height, 0.05 * drawn.height) << "cut above and below";

            const engine::Rect whole = page->getScreenBox();
            const engine::Rect dates = page->component("time_bg")->getScreenBox();
            const engine::Rect go = page->component("bt_go")->getScreenBox();
            EXPECT_LE(dates.y - whole.y, 12) << "an empty band below the dates";
            EXPECT_LE(dates.right(), go.x) << "the dates run under the button";
            EXPECT_LE(go.right(), whole.right());
            shots(fmt::format("actv_main_{}_{}x{}", id, width, height));
            PopManager::closeAll();
            settle();
        }
    }
}

TEST_P(EventsJourney, ARebuildKeepsTheChosenActivityAndKind) {
    serverOptions.liveEvents = false;
    standin::putActivity(server(), activity(1, 1), {ACTV_TYPE::probup});
    standin::putActivity(server(), activity(2), {ACTV_TYPE::probup});
    standInCamp();
    push(proto::probup_sync{.list = std::vector<proto::probupEntry>{{.actv_id = 1, .id = 1, .open = 1},
                                                                    {.actv_id = 2, .id = 4, .open = 3}}});
    settle();
    openFromHud();
    tap(tabOf(2, ACTV_TYPE::probup) + ".unselected");
    settle();
    ASSERT_EQ(chosen(), std::make_pair(2, int{ACTV_TYPE::probup}));
    EXPECT_EQ(window()->selected(), 4);
    shots("actv_probup");

    // The first activity ends by the clock; the item that comes next takes its tabs away.
    setClocks(static_cast<double>(server().now() + 2 * kHour));
    standin::grant(account(), {{kGold, 10}});
    settle();
    EXPECT_FALSE(hasTab(1, 0));
    EXPECT_EQ(chosen(), std::make_pair(2, int{ACTV_TYPE::probup})) << "the highlight followed the tab up";
    EXPECT_EQ(window()->selected(), 2);
    EXPECT_EQ(window()->shownPage()->uiClass, "FRAME_probup_campaign");

    // A new list that puts an activity before it.
    standin::putActivity(server(), activity(0), {ACTV_TYPE::probup});
    push(proto::probup_sync{.list = std::vector<proto::probupEntry>{{.actv_id = 0, .id = 1, .open = 2},
                                                                    {.actv_id = 2, .id = 4, .open = 3}}});
    settle();
    EXPECT_EQ(chosen(), std::make_pair(2, int{ACTV_TYPE::probup}));
    EXPECT_EQ(window()->shownPage()->uiClass, "FRAME_probup_campaign");
    EXPECT_TRUE(showsText(GetParam() == "en" ? "Abyss chest finds" : "深渊宝箱掉落")) << "its page is the second's";

    tap(tabOf(2, 0) + ".unselected");
    settle();
    EXPECT_EQ(window()->shownPage()->uiClass, "FRAME_actv_main");
}

TEST_P(EventsJourney, AKindWithoutAPageKeepsItsTabAndSaysSo) {
    constexpr int kUnknownKind = 42;
    serverOptions.liveEvents = false;
    standin::putActivity(server(), activity(5), {kUnknownKind, ACTV_TYPE::probup});
    standInCamp();
    push(proto::probup_sync{.list = std::vector<proto::probupEntry>{{.actv_id = 5, .id = 1, .open = 1}}});
    settle();
    openFromHud();
    ASSERT_TRUE(hasTab(5, kUnknownKind));
    EXPECT_TRUE(hasTab(5, ACTV_TYPE::probup)) << "the kinds it knows are there as ever";
    EXPECT_FALSE(isShown("frame_actv.unknown_page")) << "the main page shows";
    tap(tabOf(5, kUnknownKind) + ".unselected");
    settle();
    EXPECT_EQ(chosen(), std::make_pair(5, kUnknownKind));
    EXPECT_TRUE(isShown("frame_actv.unknown_page"));
    EXPECT_TRUE(showsText(GetParam() == "en" ? "This page cannot be shown for now" : "这个页面暂时无法显示"));
    EXPECT_FALSE(window()->shownPage()) << "no other kind's page stands over it";
    shots("actv_unknown_kind");

    tap(tabOf(5, ACTV_TYPE::probup) + ".unselected");
    settle();
    EXPECT_FALSE(isShown("frame_actv.unknown_page"));
    EXPECT_EQ(window()->shownPage()->uiClass, "FRAME_probup_campaign");
}

TEST_P(EventsJourney, AMonsterHuntCountsOnlyTodaysHunts) {
    const auto now = static_cast<std::int64_t>(server().now());
    account().state<proto::actvMonsterState>().list = std::vector<proto::actvMonsterCount>{
        {.actv_id = kHunt, .base_id = kBoar, .day_count = 5, .day_time = now},
        {.actv_id = kHunt, .base_id = kLeopard, .day_count = 3, .day_time = now - kDay}};
    standInCamp();
    openFromHud();
    tap(tabOf(kHunt, ACTV_TYPE::monster) + ".unselected");
    settle();
    const std::string list = "frame_actv.FRAME_actv_monster.flag_list";
    const auto leftOf = [&](int monster) {
        return text(rowWhere<ActvMonsterRow>(list,
                                             [monster](const ActvMonsterRow& row) {
                                                 const auto* hunt = std::get_if<InfoActvMonster::Hunt>(&row);
                                                 return hunt && hunt->entry.id == monster;
                                             }) +
                    ".flag_count");
    };
    const std::string left = GetParam() == "en" ? "Left today " : "今日剩余 ";
    EXPECT_EQ(leftOf(kBoar), left + "0/5") << "all of today's hunts are done";
    EXPECT_EQ(leftOf(kLeopard), left + "3/3") << "yesterday's count is over";
    EXPECT_EQ(leftOf(kApe), left + "1/1") << "never hunted";
    shots("actv_monster");
}

TEST_P(EventsJourney, ABadgeOfRaisedChancesCountsItsScreensRaisesAndListsThem) {
    standInCamp();
    FRAME_tavern::open({});
    settle();
    ASSERT_TRUE(isShown("frame_tavern.probup"));
    EXPECT_EQ(text("frame_tavern.probup.flag_desc"), GetParam() == "en" ? "Event boosts ×2" : "活动加成 ×2")
        << "two rows of the tavern's types, one of them raised by both activities";
    tap("frame_tavern.probup.bg");
    settle();
    ASSERT_EQ(topPopUp(), "frame_probup_detail");
    const std::string list = "frame_probup_detail.flag_list";
    EXPECT_EQ(text(rowShowing(list, "flag_open", getSrcText("高")) + ".flag_name"),
              CsvParser::findCsvData("probup", 1).text("name"))
        << "the higher of its two levels";
    EXPECT_EQ(text(rowShowing(list, "flag_open", getSrcText("低")) + ".flag_name"),
              CsvParser::findCsvData("probup", 2).text("name"));
    shots("probup_detail");
}

TEST_P(EventsJourney, TheCampaignHubShowsEachOfItsPages) {
    standInCamp();
    tap("frame_dungeon.mainTaskUI.bt_campaign");
    settle();
    ASSERT_EQ(topPopUp(), "frame_campaign");
    // The window's ribbon, its first text, names it as the button does.
    const std::string texts = text("frame_campaign");
    EXPECT_EQ(texts.substr(0, texts.find('\n')), text("frame_dungeon.mainTaskUI.bt_campaign"));
    const auto hub = screen("frame_campaign").as<FRAME_campaign>();
    for (int position = 1; position <= std::ssize(hub->tabs()); ++position) {
        const std::string uiClass = hub->tabs().at(position - 1).uiClass;
        if (position != hub->selected()) {
            tap(fmt::format("frame_campaign.flag_list_label[{}].unselected", position));
            settle();
        }
        EXPECT_EQ(hub->selected(), position);
        shots("campaign_" + std::to_string(position));
    }
    EXPECT_GE(hub->tabs().size(), 3U);

    // The live events have a window of their own, which the camp's banner opens: the two are not called alike.
    tapOutside();
    settle();
    openFromHud();
    const std::string events = text("frame_actv");
    EXPECT_NE(events.substr(0, events.find('\n')), texts.substr(0, texts.find('\n')));
}

/// At level 5 the plans, the charter and the plug-ins of level 3 were found on the way down, and three of them have
/// been lost since; the gilded signboard is of 13.
TEST_P(EventsJourney, TheDaysFirstCampEntryReportsTheLikesAndPutsBackTheLostValuablesOnce) {
    serverOptions.returnsValuables = true;
    standin::reachLayer(account(), 5, 5);
    standin::pay(account(), {{kPlan, 1}, {kMould, 1}, {kCharter, 1}});
    account().state<proto::likesInfo>().likes_offline = 3;
    standInCamp();
    settle();
    ASSERT_EQ(topPopUp(), "frame_first_report");
    ASSERT_EQ(requests<proto::item_drop_check>().size(), 1U);
    EXPECT_THAT(*requests<proto::item_drop_check>().at(0).list, testing::IsSupersetOf({kPlan, kMould, kCharter}));
    EXPECT_THAT(*requests<proto::item_drop_check>().at(0).list, testing::Not(testing::Contains(kGildedSignboard)));
    for (const int item : {kPlan, kMould, kCharter}) EXPECT_EQ(InfoItem::getNum(item), 1) << item << " is put back";

    const std::string list = "frame_first_report.flag_list";
    const auto& entries = find(list).as<ListOf<FRAME_first_report::Entry>>()->items();
    ASSERT_EQ(entries.size(), requests<proto::item_drop_check>().at(0).list->size() + 1);
    EXPECT_EQ(entries.back().type, FRAME_first_report::LIKES) << "the likes come after the valuables";
    EXPECT_EQ(entries.back().data["likes_num"].integer(), 3);
    const std::string likes = GetParam() == "en" ? "While you slept you received 3 likes" : "你休眠时收到3个点赞";
    EXPECT_NO_THROW(rowShowing(list, "flag_text", likes));
    shots("first_report");
    tap(rowWhere<FRAME_first_report::Entry>(list,
                                            [](const FRAME_first_report::Entry& entry) {
                                                return entry.type == FRAME_first_report::DROP_CHECK &&
                                                       entry.base_id == kPlan;
                                            }) +
        ".bg");
    settle();
    EXPECT_EQ(topPopUp(), "frame_item_detail") << "a valuable opens its detail";
    tapOutside();
    settle();
    ASSERT_EQ(topPopUp(), "frame_first_report");
    tap("frame_first_report.bt_close");
    settle();
    EXPECT_NE(topPopUp(), "frame_first_report");
    EXPECT_NE(topPopUp(), "frame_plus_push") << "the plug-ins put back are told by the report, not one pop-up each";

    // The next entry of the day finds nothing lacking and no likes to collect.
    forgetRequests();
    InfoDungeon::enterCamp();
    awaitParty();
    settle();
    EXPECT_TRUE(requests<proto::item_drop_check>().empty());
    EXPECT_TRUE(requests<proto::likes_harvest>().empty());
    EXPECT_NE(topPopUp(), "frame_first_report");
}

/// A refused step ends the loading: the server's error shows and the report stays away.
TEST_P(EventsJourney, ARefusedHarvestLeavesTheReportOut) {
    account().state<proto::likesInfo>().likes_offline = 2;
    refuseNext<proto::likes_harvest>("likes_all_claimed");
    standInCamp();
    settle();
    EXPECT_EQ(requests<proto::likes_harvest>().size(), 1U);
    EXPECT_NE(topPopUp(), "frame_first_report");
    EXPECT_FALSE(takeToasts().empty()) << "the refusal is told";
}

/// Without likes received while away nothing is collected, and the report lists only what was put back.
TEST_P(EventsJourney, WithoutLikesTheReportListsOnlyTheValuables) {
    serverOptions.returnsValuables = true;
    standin::reachLayer(account(), 5, 5);
    standin::pay(account(), {{kPlan, 1}});
    standInCamp();
    settle();
    ASSERT_EQ(topPopUp(), "frame_first_report");
    EXPECT_TRUE(requests<proto::likes_harvest>().empty());
    const auto& entries = find("frame_first_report.flag_list").as<ListOf<FRAME_first_report::Entry>>()->items();
    ASSERT_FALSE(entries.empty());
    for (const auto& entry : entries) EXPECT_EQ(entry.type, FRAME_first_report::DROP_CHECK) << entry.base_id;
}

INSTANTIATE_TEST_SUITE_P(Languages, EventsJourney, testing::Values("zh", "en"));

}
