#pragma once

namespace standin {

class Account;

/// A page found in a run: marks it and pushes the book. A page already found changes nothing.
void findBookPage(Account& account, int bookID, int pageID);

}
