#pragma once

#include "engine/desktop_host.h"

#include <optional>
#include <string>

/// The desktop host's store. It takes no money: it reports each payment to the game server's web side, which credits
/// the order and pushes it as a real store's server would, and keeps the purchase until it is consumed.
namespace engine::desktop_store {

enum class Choice {
    Pay,
    Cancel,
    Fail,
    /// The player chooses in a dialog; where none can be shown (no window, or a display that shows nothing) the
    /// payment fails, with the reason in the answer's "message".
    Ask,
};

/// What the store does with the payments to come. Until it is set, the configuration's "store" ("pay", "cancel",
/// "fail" or "ask") says, and without that it cancels.
void setChoice(Choice choice);
/// "HOST:PORT" of the web side that payments are reported to, in place of the configuration's "store_server".
/// Without either a payment fails.
void setServer(std::string address);
/// Forgets the choice and the server set, as at the start of the process.
void reset();

/// What the dialog asks about an order: the goods and the price as the game gave them, in the words of the host's
/// language. That is the one the host was told to run the game in, or else the device's, as a store's own sheet speaks
/// the device's language whatever the game shows.
struct Dialog {
    std::string title;
    std::string message;
    /// The buttons' captions.
    std::string pay, fail, cancel;
};
/// Where the dialog cannot draw Chinese (`drawsChinese` false), its own words are English.
Dialog dialogFor(const Value& order, bool drawsChinese);

/// What the store tells the player when a payment fails, as a store's own sheet does: in a box over the window,
/// where one can be shown, in the words of the dialog's language.
struct Notice {
    std::string title;
    std::string message;
};
/// The notice of the last payment that failed since the start or `reset`, whether a box could show it or not.
std::optional<Notice> lastFailureNotice();

/// `Order`: answers {"rs": "success" | "cancelled" | "failed"} and the order id, once the server has the payment.
void pay(const Value& order, desktop_host::Answer answer);
/// `OrderConsume`: the purchase is done with; answers {"rs": "success" | "failed"}.
void consume(const Value& purchase, desktop_host::Answer answer);

}
