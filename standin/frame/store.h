#pragma once

#include "base/wire/record.h"

#include <map>
#include <string>

namespace standin {

class Server;

/// Saved state: one record of each type, for an account or for the whole world.
class Store {
public:
    /// Reads `file` if it exists. With no name nothing is ever saved.
    Store(Server& server, std::string file);
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    /// Empty until something is put in it. Ask again in each request, since asking is what marks it for saving.
    template <wire::Record T>
    T& state() {
        return touch(T::kType).template as<T>();
    }

    Server& server() const { return server_; }

private:
    friend class Server;

    const wire::AnyRecord& touch(const wire::RecordType& type);
    void saveIfTouched();

    Server& server_;
    std::string file_;
    /// As read from the file, so that a record that is not asked for in this run is kept.
    Value saved_;
    std::map<std::string_view, wire::AnyRecord> records_;
    bool isTouched_ = false;
};

/// One player.
class Account : public Store {
public:
    Account(Server& server, std::int64_t id, std::string file) : Store(server, std::move(file)), id_(id) {}

    std::int64_t id() const { return id_; }
    /// What the player logs in with.
    const std::string& name();
    /// The server's time, in whole seconds.
    std::int64_t now() const;

    /// Goes to the player's client, if one is signed in; during a request, just before the reply.
    template <wire::Push M>
    void push(const M& message) {
        push(M::kName, message);
    }

private:
    void push(std::string_view name, wire::RecordView message);

    std::int64_t id_;
};

}
