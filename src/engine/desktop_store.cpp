#include "engine/desktop_store.h"

#include "base/json.h"
#include "engine/desktop_operations.h"
#include "engine/http.h"

#include <SDL.h>
#include <langinfo.h>

#include <array>
#include <clocale>
#include <optional>
#include <string_view>
#include <variant>

namespace engine::desktop_store {
namespace {

constexpr double kReportTimeout = 20;
constexpr int kOk = 200;

std::optional<Choice> chosen;
std::optional<std::string> server;

Value outcome(const char* word, const Value& order) {
    Value answer = Value::object({{"rs", word}});
    if (order.has("order_id")) answer.set("order_id", order["order_id"].text());
    return answer;
}

Choice configuredChoice() {
    const std::string word = desktop_host::configured()["store"].text();
    if (word == "pay") return Choice::Pay;
    if (word == "fail") return Choice::Fail;
    if (word == "ask") return Choice::Ask;
    return Choice::Cancel;
}

/// Why no dialog can be shown in this window, if none can: a display that shows nothing has no one to ask.
std::optional<std::string> withoutDialog() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return "there is no window";
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if (driver == "offscreen" || driver == "dummy") return fmt::format("the {} display shows no dialog", driver);
    return std::nullopt;
}

struct Words {
    std::string_view title, pay, fail, cancel, failed;
};
constexpr Words kEnglish{"Store", "Pay", "Fail", "Cancel", "The payment failed. Nothing was charged."};
constexpr Words kChinese{"商店", "付款", "付款失败", "取消", "付款失败，未扣款。"};

const Words& hostWords(bool drawsChinese) {
    const Value config = desktop_host::answeredConfig();
    const std::string lang = config["lang"].text();
    const bool isChinese = lang.empty() ? config["lang_sys"].text() == "zh" : lang == "cn";
    return isChinese && drawsChinese ? kChinese : kEnglish;
}

/// The window system's dialog draws in the C library's locale of the environment. Where that locale is not installed,
/// or is not UTF-8, Chinese comes out blank, and a button with a blank caption shrinks to nothing.
bool dialogDrawsChinese() {
    locale_t environment = newlocale(LC_CTYPE_MASK, "", nullptr);
    if (environment == nullptr) return false;
    const bool isUtf8 = std::string_view(nl_langinfo_l(CODESET, environment)) == "UTF-8";
    freelocale(environment);
    return isUtf8;
}

/// The player's choice in a dialog of the window, which waits for it as a store's sheet does; the reason if the dialog
/// could not be shown, for then the player chose nothing.
std::variant<Choice, std::string> ask(const Value& order) {
    if (auto reason = withoutDialog()) return *reason;
    const Dialog dialog = dialogFor(order, dialogDrawsChinese());
    const std::array<SDL_MessageBoxButtonData, 3> buttons{{
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, static_cast<int>(Choice::Pay), dialog.pay.c_str()},
        {0, static_cast<int>(Choice::Fail), dialog.fail.c_str()},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, static_cast<int>(Choice::Cancel), dialog.cancel.c_str()},
    }};
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION,
                                 nullptr,
                                 dialog.title.c_str(),
                                 dialog.message.c_str(),
                                 static_cast<int>(buttons.size()),
                                 buttons.data(),
                                 nullptr};
    int pressed = static_cast<int>(Choice::Cancel);
    if (SDL_ShowMessageBox(&box, &pressed) != 0) return std::string(SDL_GetError());
    return static_cast<Choice>(pressed);
}

std::optional<Notice> failureNotice;

/// Tells the player that the payment failed, and waits for the box to be closed, as a store's sheet does.
void tellFailure() {
    const bool drawsChinese = dialogDrawsChinese();
    const Words& words = hostWords(drawsChinese);
    failureNotice = Notice{.title = std::string(words.title), .message = std::string(words.failed)};
    if (withoutDialog()) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, failureNotice->title.c_str(), failureNotice->message.c_str(),
                             nullptr);
}

/// The answer of a payment that failed, once the player has been told.
Value failed(const Value& order) {
    tellFailure();
    return outcome("failed", order);
}

std::string serverAddress() {
    return server.value_or(desktop_host::configured()["store_server"].text());
}

/// Tells the server; `onDone` learns whether it took the report.
void report(const std::string& command, std::vector<std::pair<std::string, std::string>> form,
            Callback<void(bool)> onDone) {
    const std::string address = serverAddress();
    if (address.empty()) return onDone(false);
    const int id = http::send({.url = fmt::format("http://{}/?cmd={}", address, command),
                               .method = "POST",
                               .form = std::move(form),
                               .timeoutSeconds = kReportTimeout},
                              [onDone](const http::Response& response) {
                                  const Value body = Json::tryDecode(response.body).value_or(Value());
                                  onDone(response.status == kOk && body.isObject() && !body.has("err"));
                              });
    if (id == 0) onDone(false);
}

}

Dialog dialogFor(const Value& order, bool drawsChinese) {
    const Words& words = hostWords(drawsChinese);
    return {.title = std::string(words.title),
            .message = fmt::format("{}\n{} {}", order["goods_name"].text(), order["amount_str"].text(),
                                   order["iso_currency"].text()),
            .pay = std::string(words.pay),
            .fail = std::string(words.fail),
            .cancel = std::string(words.cancel)};
}

void setChoice(Choice choice) {
    chosen = choice;
}

void setServer(std::string address) {
    server = std::move(address);
}

void reset() {
    chosen.reset();
    server.reset();
    failureNotice.reset();
}

std::optional<Notice> lastFailureNotice() {
    return failureNotice;
}

void pay(const Value& order, desktop_host::Answer answer) {
    Choice choice = chosen.value_or(configuredChoice());
    if (choice == Choice::Ask) {
        auto asked = ask(order);
        if (const auto* reason = std::get_if<std::string>(&asked)) {
            fmt::print(stderr, "The store's dialog could not be shown, so the payment failed: {}\n", *reason);
            Value refused = failed(order);
            refused.set("message", *reason);
            return answer(refused);
        }
        choice = std::get<Choice>(asked);
    }
    if (choice == Choice::Cancel) return answer(outcome("cancelled", order));
    if (choice == Choice::Fail) return answer(failed(order));
    report("store_pay",
           {{"order_id", order["order_id"].text()},
            {"goods_id", order["goods_id"].text()},
            {"amount", order["amount_str"].text()}},
           [answer, order](bool isTaken) { answer(isTaken ? outcome("success", order) : failed(order)); });
}

void consume(const Value& purchase, desktop_host::Answer answer) {
    report("store_consume", {{"purchase_id", purchase["purchase_id"].text()}, {"token", purchase["token"].text()}},
           [answer](bool isTaken) { answer(Value::object({{"rs", isTaken ? "success" : "failed"}})); });
}

}
