#pragma once

#include <set>
#include <string>

/// The reasons for which a widget's owner should not act on a touch just now.
class TouchTags {
public:
    void setTouchEnabledTag(const std::string& tag, bool held) {
        if (held) {
            tags_.insert(tag);
        } else {
            tags_.erase(tag);
        }
    }

    bool isTouchEnabledTag() const { return tags_.empty(); }

private:
    std::set<std::string> tags_;
};
