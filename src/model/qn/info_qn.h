#pragma once

#include "base/callback.h"
#include "net/reply.h"

#include <map>
#include <string>

/// The player's answers to the questionnaires, exchanged with the world server over HTTP. Nothing loads it at login:
/// it acts only when called.
namespace InfoQn {

/// Replaces every answer with the server's. A reply with `err` calls `onFailure` and changes nothing; a request that
/// never gets through calls neither.
void query(OnSuccess onSuccess = {}, Callback<void()> onFailure = {});
/// Stores the answer once the server has taken it.
void commit(std::int64_t qnID, const std::string& content, OnSuccess onSuccess = {}, Callback<void()> onFailure = {});

/// The answers by questionnaire id.
const std::map<std::int64_t, std::string>& getData();

}
