#pragma once

#include "proto/records/shop.h"

namespace standin {

class Account;

/// A fresh list for a shop type, from the sheet "shop": every row without a `weight`, and some of the others.
proto::shopGoods drawGoods(Account& account, int type);
/// Charges for one purchase from the list and counts it. Refuses what is not there, sold out or cooling down. The
/// caller hands the product out.
const proto::shopItem& chargeForGood(Account& account, proto::shopGoods& goods, int shopID);

}
