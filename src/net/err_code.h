#pragma once

#include <optional>
#include <string>
#include <string_view>

class Row;

/// Shows the server's refusals in the player's language, from the sheet "err_code".
namespace ErrCode {

/// The row's cell for the current language.
std::optional<std::string> getDesc(const Row& row);

/// "" when the sheet has no row for the code.
std::string getMsg(std::string_view code);

/// Shows "code" as a toast, and "code:big" in a pop-up. A code without a text shows only in developer mode, as it is.
void onErr(std::string_view error);

}
