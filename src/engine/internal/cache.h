/*
 * Keeps references by string key; looking up an absent key gives null and adds no entry.
 */
#pragma once

#include <string>
#include <unordered_map>

#include "base/ref.h"

namespace engine {

template <class T>
using Cache = std::unordered_map<std::string, Ref<T>>;

template <class T>
Ref<T> findIn(const Cache<T>& cache, const std::string& key) {
    const auto found = cache.find(key);
    return found == cache.end() ? nullptr : found->second;
}

}
