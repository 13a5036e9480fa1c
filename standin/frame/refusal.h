#pragma once

#include <string>

namespace standin {

/// Ends a request with `err`. On the game connection, what it changed is undone and what it pushed is not sent.
struct Refusal {
    std::string err;
};

/// `err` is a row of the sheet "err_code".
[[noreturn]] inline void refuse(std::string err) {
    throw Refusal{std::move(err)};
}

inline void require(bool condition, const char* err = "bad_request") {
    if (!condition) refuse(err);
}

}
