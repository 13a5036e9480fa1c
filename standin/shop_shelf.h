#pragma once

#include "proto/records/shop.h"
#include "standin/frame/server.h"

#include <string_view>

namespace standin {

/// The goods of a shop that offers each row of its sheet within the row's abyss levels. A row with a `refresh_type`
/// restocks at each boundary of that calendar after its last purchase; `times` 0 is no limit.
proto::shopGoods listShelf(Account& account, proto::shopShelf& shelf, std::string_view sheet);
/// Charges the price, grants the product and answers with the good as it now stands.
proto::shopPurchase buyFromShelf(Account& account, proto::shopShelf& shelf, std::string_view sheet, int shopID,
                                 std::int64_t num);

/// Answers `List` and `Buy` from the account's state `Shelf`.
template <class List, class Buy, class Shelf>
void serveShelf(Server& server, std::string_view sheet) {
    server.on<List>([sheet](Account& account, const List&, proto::shopGoods& reply) {
        reply = listShelf(account, account.state<Shelf>(), sheet);
    });
    server.on<Buy>([sheet](Account& account, const Buy& request, proto::shopPurchase& reply) {
        reply = buyFromShelf(account, account.state<Shelf>(), sheet, static_cast<int>(*request.shop_id), *request.num);
    });
}

}
