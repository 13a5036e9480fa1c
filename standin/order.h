#pragma once

#include "base/callback.h"

#include <cstdint>
#include <string>
#include <vector>

namespace proto {
struct serverReward;
}

namespace standin {

class Account;
class Server;

/// What a paid goods of one rmb type gives, by its id. It runs once the store has reported the payment, outside any
/// request: what it changes in the order record is pushed in "order_sync", and its rewards go with "order_done".
using GoodsEffect = Callback<std::vector<proto::serverReward>(Account&, int id)>;
/// Lets that rmb type be sold. "order_create" refuses a goods whose type has no effect, or that has no price.
void onGoods(const std::string& rmbType, GoodsEffect effect);

/// Runs at each payment that the store reports, with the amount in hundredths, after the order record has counted it.
/// One listener for each feature, which a later call replaces.
void onPayment(const std::string& feature, Callback<void(Account&, std::int64_t hundredths)> listener);

/// The server's switch of payments, which "auth_ready" carries. Open at first.
bool isPayOpen(Server& server);
void setPayOpen(Server& server, bool isOpen);

/// The account's day number, as the client counts days.
int dayOf(const Account& account);

}
