#pragma once

#include <algorithm>
#include <utility>
#include <vector>

/// A look-up among entries that have a member `value`.
template <class Entry>
class BinarySort {
public:
    struct Found {
        const Entry* entry = nullptr;
        const Entry* next = nullptr;
    };

    explicit BinarySort(std::vector<Entry> entries) : entries_(std::move(entries)) {
        std::ranges::stable_sort(entries_, {}, &Entry::value);
    }

    /// The last entry that is not above `value`, and the one after it; below the first entry, that one alone.
    Found find(double value) const {
        if (entries_.empty()) return {};
        const auto above = std::ranges::upper_bound(entries_, value, std::less<>(), &Entry::value);
        if (above == entries_.begin()) return {.entry = &entries_.front()};
        return {.entry = &above[-1], .next = above == entries_.end() ? nullptr : &*above};
    }

private:
    std::vector<Entry> entries_;
};
