#include "engine/desktop_store.h"

#include "base/json.h"

#include <gtest/gtest.h>

using namespace engine;

/// The store's dialog speaks the language that the host runs the game in, or else the device's: a player on a Chinese
/// device, or one whose game was started in Chinese, is asked in Chinese.
TEST(DesktopStore, TheDialogSpeaksTheHostsLanguage) {
    struct Case {
        Value config;
        const char* pay;
        const char* fail;
        const char* cancel;
        const char* title;
    };
    const Case cases[] = {
        {Value::object({{"lang", "cn"}, {"lang_sys", "en"}}), "付款", "付款失败", "取消", "商店"},
        {Value::object({{"lang_sys", "zh"}, {"country_sys", "CN"}}), "付款", "付款失败", "取消", "商店"},
        {Value::object({{"lang", "en"}, {"lang_sys", "zh"}}), "Pay", "Fail", "Cancel", "Store"},
        {Value::object({{"lang_sys", "de"}}), "Pay", "Fail", "Cancel", "Store"},
    };
    const Value order = Value::object({{"goods_name", "钻石礼包"}, {"amount_str", "6"}, {"iso_currency", "CNY"}});
    for (const Case& shown : cases) {
        SCOPED_TRACE(Json::encode(shown.config));
        desktop_host::setConfig(shown.config);
        const desktop_store::Dialog dialog = desktop_store::dialogFor(order, true);
        EXPECT_EQ(dialog.title, shown.title);
        EXPECT_EQ(dialog.pay, shown.pay);
        EXPECT_EQ(dialog.fail, shown.fail);
        EXPECT_EQ(dialog.cancel, shown.cancel);
        EXPECT_EQ(dialog.message, "钻石礼包\n6 CNY") << "the goods and the price as the game gave them";
    }
}

/// Where the window system cannot draw Chinese, the buttons keep captions that it can draw, rather than blank ones.
TEST(DesktopStore, ADialogThatCannotDrawChineseKeepsItsButtonsReadable) {
    desktop_host::setConfig(Value::object({{"lang", "cn"}}));
    const desktop_store::Dialog dialog =
        desktop_store::dialogFor(Value::object({{"amount_str", "6"}, {"iso_currency", "CNY"}}), false);
    EXPECT_EQ(dialog.title, "Store");
    EXPECT_EQ(dialog.pay, "Pay");
    EXPECT_EQ(dialog.fail, "Fail");
    EXPECT_EQ(dialog.cancel, "Cancel");
}
