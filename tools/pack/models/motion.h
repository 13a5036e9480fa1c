#pragma once

#include "tools/pack/source.h"

#include <map>
#include <string>
#include <vector>

namespace pack::models {

/// Named numbers, each of which may change in the course of an action: `y=0,20,0 n=6 add`.
class Motion {
public:
    /// Takes `name=key,key...`, or a bare `name` for 1. An unknown name stops the build.
    void set(const Option& option, const Place& place);
    /// The other's tracks replace those of the same name.
    void merge(const Motion& other);

    bool has(const std::string& name) const { return tracks_.contains(name); }
    /// On a smooth curve through the keys, which are spread evenly over the time from 0 to 1.
    double at(const std::string& name, double time, double fallback = 0) const;
    double first(const std::string& name, double fallback = 0) const { return at(name, 0, fallback); }

private:
    std::map<std::string, std::vector<double>> tracks_;
};

}
