#pragma once

namespace standin {

class Account;

/// Every gift pack may be bought again as often as if none had been sold.
void resetGiftSales(Account& account);

}
