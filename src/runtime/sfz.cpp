/*
 * Runs the checks from the cheapest to the check character and returns the code of the first that
 * fails. Length and characters come first because the later steps index and convert digits without
 * looking at them again.
 */
#include "runtime/sfz.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string>

namespace SFZ {
namespace {

constexpr std::array kWeights{7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
// Indexed by the weighted sum modulo 11: a remainder of 0 asks for "1", and 2 asks for "X".
constexpr std::string_view kCheckCharacters = "10X98765432";
constexpr int kFirstRegion = 11;
constexpr int kLastRegion = 65;
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2100;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int numberAt(std::string_view digits, std::size_t start, std::size_t length) {
    return std::stoi(std::string(digits.substr(start, length)));
}

// Year, month and day start at 6, 10 and 12. `ok()` knows month lengths and leap years, so 30
// February fails.
bool hasValidBirth(std::string_view digits) {
    const int year = numberAt(digits, 6, 4);
    const auto date = std::chrono::year(year) / numberAt(digits, 10, 2) / numberAt(digits, 12, 2);
    return year >= kFirstYear && year <= kLastYear && date.ok();
}

char checkCharacter(std::string_view digits) {
    int sum = 0;
    for (std::size_t index = 0; index < kWeights.size(); ++index) sum += (digits[index] - '0') * kWeights[index];
    return kCheckCharacters[static_cast<std::size_t>(sum) % kCheckCharacters.size()];
}

}

ERR verify(std::string_view idcard) {
    if (idcard.size() != kWeights.size() + 1) return ERR::LENGTH;
    const std::string_view digits = idcard.substr(0, kWeights.size());
    const char last = idcard.back();
    // A lower-case "x" is refused.
    if (!std::ranges::all_of(digits, isDigit) || !(isDigit(last) || last == 'X')) return ERR::CHAR;
    if (const int region = numberAt(digits, 0, 2); region < kFirstRegion || region > kLastRegion) return ERR::PROVINCE;
    if (!hasValidBirth(digits)) return ERR::BIRTH;
    return checkCharacter(digits) == last ? ERR::SUCCESS : ERR::SUM;
}

}
