// The requests that random play seldom reaches, because they wait behind typed input, a confirmation or a screen
// behind screens: each is sent by the touches that send it, and met with a cut before its reply, a cut after it, or a
// refusal. The client must come back from it with no error and no hang, the player must walk again, and the same
// touches must send the request once more and have it answered: nothing of the first try may still hold it back.

#include "app/my_app.h"
#include "engine/desktop_store.h"
#include "model/building/building_tag.h"
#include "model/shop/shop_provider.h"
#include "model/shop/goods.h"
#include "runtime/csv_parser.h"
#include "model/dungeon/info_dungeon.h"
#include "model/user/info_user.h"
#include "net/protocol.h"
#include "proto/user.h"
#include "runtime/global.h"
#include "runtime/string_util.h"
#include "shake/shake.h"
#include "shake/shake_fixture.h"
#include "standin/building.h"
#include "standin/item.h"
#include "ui/transition.h"
#include "view/dungeon/dungeon_scene.h"
#include "view/hud/frame_dungeon.h"
#include "view/ring/nav_base.h"
#include "view/shop/goods_grid.h"
#include "standin/dungeon.h"

#include <map>

namespace {

constexpr double kLongestLogin = 120;
constexpr int kMarket = 10008, kPedlar = 10009, kLuckyStall = 10012, kReclaimKeeper = 10014;
constexpr int kGold = 100100, kDiamond = 100200, kPlenty = 50'000;
constexpr int kJobBadge = 400101, kLuckyCoin = 480002, kGachaTicket = 480001, kAbyssToken = 450021;
constexpr int kSingleDraw = 1;

class ShakeRequest : public ShakeFixture, public testing::WithParamInterface<std::string> {
public:
    using Step = std::function<void(ShakeRequest&)>;
    /// The way to one request: what the account holds before the login, the touches from walking in the camp to its
    /// screen, and the touches that send it. A way at the login sends it by logging in through the login screen.
    struct Way {
        Step prepare;
        Step open;
        Step send;
        bool isAtLogin = false;
    };
    static const std::map<std::string, Way>& ways();
    static void addShops(std::map<std::string, Way>& table);
    static std::vector<std::string> names();

protected:
    void SetUp() override {
        ShakeFixture::SetUp();
        observeRequests([this](const std::string& name) {
            if (name == GetParam()) ++sends_;
        });
    }

    /// Logs in through the login screen, as a player does, answering what a fault there leaves: the offer to log in
    /// again, the reconnect button, the consent and the tap that enters.
    testing::AssertionResult logsInByTheScreen() {
        const auto isInCamp = [this] {
            if (DungeonScene::running() && InfoDungeon::isCamp() && !Transition::exists()) return true;
            if (isShown("pop_conn.conn_pb")) {
                tap("pop_conn.conn_pb");
            } else if (topPopUp() == "pop_confirm" && isShown("pop_confirm.confirm_pb")) {
                tap("pop_confirm.confirm_pb");
            } else if (MyApp::sceneName() == "LoginScene" && global.loginLoadOver && !Transition::exists()) {
                if (isShown("frame_login.privacy.bt_gou") && !isShown("frame_login.privacy.gou"))
                    tap("frame_login.privacy.bt_gou");
                tapOutside();
            }
            settle();
            return false;
        };
        if (waitUntil(isInCamp, kLongestLogin)) return testing::AssertionSuccess();
        return whatHoldsTheParty() << "; the screen says: " << StringUtil::join(visibleTexts(), " | ");
    }

    /// Walks up to the character, as a player taps the ground, and taps the button of its ring that stands at that place.
    void tapRing(int npc, int button) {
        walkUpTo(npc);
        const auto ring = FRAME_dungeon::instance ? FRAME_dungeon::instance->npcUI.lock().as<NAV_base>() : nullptr;
        if (!ring || ring->isClosed()) fail("no ring opens at character {}", npc);
        tap(ring->face(button).getScreenBox().center());
        settle();
    }

    /// The cell of a list of goods that sells that product and is not sold out.
    std::string goodsRow(const std::string& list, int product) {
        return rowWhere<ShopItem>(list, [=](const ShopItem& entry) {
            return entry->soldout == 0 && productOf(CsvParser::getCsvData("shop", entry->shop_id)).base_id == product;
        });
    }
    std::string shopRow(const std::string& list, int shopID) {
        return rowWhere<GoodsCell>(list,
                                   [=](const GoodsCell& cell) { return cell.goods && cell.goods->shop_id == shopID; });
    }

    /// The touches of the way, once: true when they sent the request.
    bool sendsOnce(const Way& way) {
        const int before = sends_;
        try {
            if (way.open) way.open(*this);
            settle();
            way.send(*this);
            settle();
        } catch (const std::exception& error) {
            // A fault may close the screen under the touches: the player finds the way back.
            if (sends_ == before) throw;
            fmt::print("shake: the touches broke off after the request: {}\n", error.what());
        }
        return sends_ > before;
    }

    int sends_ = 0;
};

const std::map<std::string, ShakeRequest::Way>& ShakeRequest::ways() {
    static const std::map<std::string, Way> all = [] {
        std::map<std::string, Way> table;
        const auto atLogin = [&](std::initializer_list<const char*> requests) {
            for (const char* request : requests) {
                table[request] = {.prepare = [](ShakeRequest& t) { t.config.set("is_sdk_login", true); },
                                  .send = [](ShakeRequest& t) { ASSERT_TRUE(t.logsInByTheScreen()); },
                                  .isAtLogin = true};
            }
        };
        // Every model loads at the login, and the camp is entered.
        atLogin({"auth_login_qudao",     "auth_ok",    "user_query",           "chapter_query",     "pet_query",
                 "pet_hatch_query",      "item_query", "equip_query",          "card_query",        "sigil_query",
                 "artifact_query",       "hero_query", "mail_query",           "mail_person_query", "chat_query",
                 "user_init_query_dust", "actv_query", "user_init_query_actv", "user_init_query",   "vars_set"});
        addShops(table);
        return table;
    }();
    return all;
}

void ShakeRequest::addShops(std::map<std::string, Way>& table) {
    const auto tap = [](std::string path) { return [path](ShakeRequest& t) { t.tap(path); }; };
    table["shop_buy_market"] = {.open = [](ShakeRequest& t) { t.tapRing(kMarket, 1); },
                                .send = [](ShakeRequest& t) {
                                    t.tap(t.goodsRow("frame_market.flag_list", kJobBadge) + ".bg");
                                    t.settle();
                                    t.tap("frame_market_buy.bt_buy");
                                }};
    table["shop_refresh"] = {.prepare = [](ShakeRequest& t) { standin::grant(t.account(), {{kGold, kPlenty}}); },
                             .open = [](ShakeRequest& t) { t.tapRing(kMarket, 1); },
                             .send = tap("frame_market.bt_refresh")};
    table["dungeon_get_merchant"] = {.prepare = [](ShakeRequest& t) { standin::grant(t.account(), {{kGold, kPlenty}}); },
                                     .open = [](ShakeRequest& t) { t.tapRing(kPedlar, 1); },
                                     .send = [](ShakeRequest& t) {
                                         // Each lot sells once: the next try takes another.
                                         t.tap(t.rowWhere<ShopItem>("frame_merchant.flag_shop_list",
                                                                    [](const ShopItem& lot) { return lot->soldout == 0; }) +
                                               ".bt_buy");
                                     }};
    table["gacha_shop_buy"] = {.prepare = [](ShakeRequest& t) { standin::grant(t.account(), {{kLuckyCoin, 100}}); },
                               .open = [](ShakeRequest& t) { t.tapRing(kLuckyStall, 2); },
                               .send = [](ShakeRequest& t) {
                                   t.tap(t.shopRow("frame_any_shop.flag_list", 1) + ".bg");
                                   t.settle();
                                   t.tap("frame_any_buy.bt_buy");
                               }};
    table["abyss_gift_shop_buy"] = {.prepare =
                                        [](ShakeRequest& t) {
                                            standin::reachLayer(t.account(), 1, 1);
                                            standin::grant(t.account(), {{kAbyssToken, 3}});
                                        },
                                    .open = [](ShakeRequest& t) { t.tapRing(kReclaimKeeper, 2); },
                                    .send = [](ShakeRequest& t) {
                                        t.tap(t.shopRow("frame_any_shop.flag_list", 1) + ".bg");
                                        t.settle();
                                        t.tap("frame_any_buy.bt_buy");
                                    }};
    table["bp_buy_exp"] = {.prepare = [](ShakeRequest& t) { standin::grant(t.account(), {{kDiamond, kPlenty}}); },
                           .open = tap("frame_dungeon.mainTaskUI.bt_bp"),
                           .send = [](ShakeRequest& t) {
                               t.tap("frame_bp.bt_exp");
                               t.settle();
                               t.tap("pop_notice.confirm_pb_1");
                           }};
    table["gacha_gacha"] = {.prepare = [](ShakeRequest& t) { standin::grant(t.account(), {{kGachaTicket, 3}}); },
                            .open = [](ShakeRequest& t) { t.tapRing(kLuckyStall, 1); },
                            .send = [](ShakeRequest& t) {
                                t.tap(t.rowWhere<Row>("frame_gacha.flag_list",
                                                      [](const Row& row) { return row.id() == kSingleDraw; }) +
                                      ".bt_buy");
                            }};
}

std::vector<std::string> ShakeRequest::names() {
    std::vector<std::string> found;
    for (const auto& [name, way] : ways()) found.push_back(name);
    return found;
}

/// Whether the server can refuse it: a bare request's reply has no `err`.
bool isRefusable(const std::string& name) {
    for (const wire::SchemaMessage* message : net::protocol().clientToServer().messages()) {
        if (message->name != name) continue;
        return message->response && std::ranges::any_of(message->response->fields, [](const wire::SchemaField& field) {
                   return field.name == "err";
               });
    }
    return false;
}

class ShakeRequests : public ShakeFixture {};

// The requests that the cases below send, and the faults that each can meet, for `./shake`.
TEST_F(ShakeRequests, List) {
    for (const std::string& name : ShakeRequest::names()) {
        fmt::print("shake: directed {} cut_before cut_after{}\n", name, isRefusable(name) ? " refuse" : "");
    }
}

TEST_P(ShakeRequest, Meets) {
    const auto [askedKind, asked] = askedFault();
    const std::string kind = askedKind.empty() ? "refuse" : askedKind;
    ASSERT_TRUE(faults().contains(kind)) << "no fault is called " << kind;
    ASSERT_TRUE(kind != "refuse" || isRefusable(GetParam())) << "the server cannot refuse " << GetParam();
    ASSERT_TRUE(asked.empty() || asked == GetParam()) << "this case sends " << GetParam() << ", not " << asked;
    const Way& way = ways().at(GetParam());
    if (way.prepare) way.prepare(*this);
    if (way.isAtLogin) {
        prepareForCamp(account());
        interfereWithNext(GetParam(), faults().at(kind));
        launch();
        way.send(*this);
        ASSERT_GT(sends_, 0) << "the login sent no " << GetParam();
        EXPECT_TRUE(getsBackToWalking()) << "after " << kind << " of " << GetParam();
        return;
    }
    standInCamp();
    interfereWithNext(GetParam(), faults().at(kind));
    ASSERT_TRUE(sendsOnce(way)) << "the touches sent no " << GetParam();
    fmt::print("shake: {} met {}\n", kind, GetParam());
    ASSERT_TRUE(getsBackToWalking()) << "after " << kind << " of " << GetParam();
    EXPECT_TRUE(sendsOnce(way)) << "after " << kind << ", the touches send no " << GetParam() << " again";
    EXPECT_TRUE(getsBackToWalking()) << "after " << GetParam() << " was sent again";
}

INSTANTIATE_TEST_SUITE_P(Directed, ShakeRequest, testing::ValuesIn(ShakeRequest::names()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}
