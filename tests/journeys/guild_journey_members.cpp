// The guild's members: finding, joining and founding a guild, its page, its members and requests, its settings and
// its flag, played by one player and by a second in a process of its own.

#include "driver/client_process.h"
#include "driver/game_fixture.h"
#include "model/union/info_union.h"
#include "model/user/info_user.h"
#include "proto/union.h"
#include "proto/user.h"
#include "runtime/csv_parser.h"
#include "runtime/localization.h"
#include "standin/dungeon.h"
#include "standin/item.h"
#include "ui/list_of.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

constexpr int kTraveller = 10015;
constexpr int kGuildLayer = 3;
constexpr int kGold = 100100;

class GuildJourney : public GameFixture {
protected:
    /// Far enough down for guilds, with gold for a founding.
    static void prepare(standin::Account& player, const std::string& name) {
        player.state<proto::userInfo>().nickname = name;
        standin::reachLayer(player, kGuildLayer, kGuildLayer);
        standin::grant(player, {{kGold, 5000}});
    }

    void openFounding() {
        walkUpTo(kTraveller);
        tap("frame_dungeon.nav_travel.button_3");
        settle();
        ASSERT_EQ(topPopUp(), "frame_union_create");
    }

    void openOwnGuild() {
        tap("frame_dungeon.bottomUI.bt_union");
        settle();
        ASSERT_EQ(topPopUp(), "frame_union_info");
    }

    void showTab(const std::string& name) {
        tap(rowWhere<std::string>("frame_union_create.flag_tag_list",
                                  [&](const std::string& tab) { return tab == getSrcText(name); }) +
            ".unselected");
        settle();
    }

    void chooseType(const std::string& list, int type) {
        tap(rowWhere<Row>(list, [type](const Row& row) { return row.id() == type; }) + ".unselected");
        settle();
    }

    void typeInto(const std::string& path, const std::string& text) {
        tap(path);
        type(text);
        settle();
    }

    void pickFlag(const std::string& list, int id) {
        tap(rowWhere<Row>("frame_union_flag." + list, [id](const Row& row) { return row.id() == id; }) + ".bg");
        settle();
    }

    /// The ids that the flag editor's four lists have selected.
    std::vector<std::int64_t> flagChoice() {
        std::vector<std::int64_t> ids;
        for (const char* list : {"flag_bg", "flag_bg_color", "flag_icon", "flag_icon_color"}) {
            const auto shown = find(std::string("frame_union_flag.") + list).as<ListOf<Row>>();
            const std::optional<Row> row = shown ? shown->getSelectedItem() : std::nullopt;
            ids.push_back(row ? row->id() : 0);
        }
        return ids;
    }

    /// The guild that the stand-in keeps under that name.
    const proto::unionGuild* guildNamed(const std::string& name) {
        for (const proto::unionGuild& guild : *server().world().state<proto::unionWorld>().guilds) {
            if (guild.info->union_name == name) return &guild;
        }
        return nullptr;
    }
};

TEST_F(GuildJourney, AGuildIsFoundedWithItsNameTypeAndComposedFlag) {
    prepare(account(), "Ann");
    standInCamp();
    openFounding();
    shot("guild_found_join");
    showTab("创建联盟");
    shot("guild_found_empty");
    typeInto("frame_union_create.found.eb_name", "Lamplighters");
    typeInto("frame_union_create.found.eb_notice", "Down every stair, home by the fire.");
    chooseType("frame_union_create.flag_type_list", 2);
    EXPECT_EQ(text("frame_union_create.found.flag_type"), "类型：冒险");

    tap("frame_union_create.found.bt_flag");
    settle();
    ASSERT_EQ(topPopUp(), "frame_union_flag");
    // A flag never edited opens on the default rows.
    EXPECT_THAT(flagChoice(), ElementsAre(1000, 1000, 2000, 2000));
    pickFlag("flag_bg", 1003);
    pickFlag("flag_bg_color", 1002);
    pickFlag("flag_icon", 2004);
    pickFlag("flag_icon_color", 2001);
    shot("guild_flag");
    tap("frame_union_flag.bt_confirm");
    settle();
    ASSERT_EQ(topPopUp(), "frame_union_create");
    shot("guild_found_filled");

    const std::int64_t gold = standin::held(account(), kGold);
    tap("frame_union_create.found.bt_create");
    settle();
    ASSERT_EQ(topPopUp(), "pop_confirm");
    EXPECT_TRUE(showsText("恭喜，新的联盟成立啦！"));
    tap("pop_confirm.confirm_pb");
    settle();
    EXPECT_EQ(topPopUp(), "");
    EXPECT_TRUE(InfoUnion::hasUnion());
    EXPECT_EQ(standin::held(account(), kGold), gold - 500);
    const proto::unionGuild* guild = guildNamed("Lamplighters");
    ASSERT_NE(guild, nullptr);
    EXPECT_EQ(guild->info->union_type, 2);
    EXPECT_EQ(guild->info->union_notice, "Down every stair, home by the fire.");
    const proto::unionIcon& icon = *guild->info->union_icon;
    EXPECT_THAT((std::vector<std::int64_t>{icon.icon1, icon.icon2, icon.icon3, icon.icon4}),
                ElementsAre(1003, 1002, 2004, 2001));

    openOwnGuild();
    EXPECT_THAT(text("frame_union_info.flag_name"), HasSubstr("Lamplighters"));
    EXPECT_TRUE(isShown("frame_union_info.bt_manager"));
    EXPECT_FALSE(isShown("frame_union_info.bt_exit"));
    shot("guild_info_leader");
}

}
