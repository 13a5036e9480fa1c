#pragma once

#include "base/value.h"
#include "base/wire/record_type.h"

#include <cstdint>
#include <string>
#include <string_view>

/// The packet log of the main connection while the bench switch is on: a line with the bytes of each written request
/// in "bench_package.txt", and a dump of each request and reply in "bench_request.txt", both in the writable folder.
/// The sign-in ("auth_") is left out, and so is every secret: a field named "token" or "password", at any depth, is
/// masked in the dumps, and a request that carries one leaves no line of bytes.
namespace BenchHelper {

inline constexpr std::string_view kPackageFile = "bench_package.txt";
inline constexpr std::string_view kRequestFile = "bench_request.txt";
/// What a masked field shows.
inline constexpr std::string_view kMasked = "******";

/// The start line.
void init();
/// Notes a request as it is queued; the sign-in's are not noted.
void setSession(std::int64_t session, std::string_view cmd, int code, wire::RecordView args);
/// The line of bytes and the dump of a noted request, as it is written.
void onSend(std::int64_t session, std::string_view package);
/// The dump of the reply of a noted request; then the request is forgotten.
void onResponse(std::int64_t session, wire::RecordView data);

/// Each byte as two upper-case hexadecimal digits and a blank.
std::string hexText(std::string_view bytes);
/// The record with every "token" and "password" masked, at any depth; `found` tells whether there was one.
Value masked(const Value& record, bool* found = nullptr);
/// The titled dump: a line break first, four blanks a level, keys sorted, nested records shown to the third level.
std::string dump(const Value& record, std::string_view title);

}
