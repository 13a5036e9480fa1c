#include "model/user/info_user.h"

#include <cctype>
#include <limits>

namespace InfoUser {
namespace {

// Codes pass from one player to another, so neither of these may ever change. The alphabet lacks 0, I and O, and is
// written out because a seeded shuffle would come out differently in load-test mode.
constexpr std::string_view kAlphabet = "K7WD3RMZ9GTB5XHQ1VEN8CUL4YFP2SA6J";
constexpr std::int64_t kOffset = 1'336'336;

constexpr std::int64_t kBase = std::ssize(kAlphabet);

}

std::string encodeID(std::int64_t id) {
    std::string code;
    for (std::int64_t rest = id + kOffset; rest > 0; rest /= kBase) code += kAlphabet[rest % kBase];
    return code;
}

std::optional<std::int64_t> decodeID(std::string_view code) {
    std::int64_t value = 0;
    for (auto character = code.rbegin(); character != code.rend(); ++character) {
        const auto digit = kAlphabet.find(static_cast<char>(std::toupper(static_cast<unsigned char>(*character))));
        if (digit == std::string_view::npos) return std::nullopt;
        if (value >= std::numeric_limits<std::int64_t>::max() / kBase) return std::nullopt;
        value = value * kBase + static_cast<std::int64_t>(digit);
    }
    return value - kOffset;
}

}
