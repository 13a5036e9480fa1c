/*
 * Gives each attribute name a small index and keeps a set as two parallel arrays, of values and of
 * presence flags, addressed by it. One table of names serves all sets and is built on first use.
 * It starts with kNamedAttributes in order, so that the index the compiler computes for a literal
 * is also the one found at run time.
 */
#include "rules/attr_set.h"

#include "runtime/sheet.h"

#include <deque>

namespace {

class AttrNames {
public:
    AttrNames() {
        // A name listed twice would shift every later index away from its literal's.
        for (const std::string_view name : kNamedAttributes) indexOf(name);
    }

    std::size_t indexOf(std::string_view name) {
        if (const auto known = indices_.find(name); known != indices_.end()) return known->second;
        indices_.emplace(name, names_.size());
        names_.emplace_back(name);
        return names_.size() - 1;
    }

    const std::string& nameAt(std::size_t index) const { return names_[index]; }
    std::size_t size() const { return names_.size(); }

private:
    TextMap<std::size_t> indices_;
    // A deque, because appending to it leaves the references that nameAt returned valid.
    std::deque<std::string> names_;
};

AttrNames& attrNames() {
    static AttrNames names;
    return names;
}

}

AttrId::AttrId(std::string_view name) : index_(attrNames().indexOf(name)) {}

const std::string& AttrId::name() const {
    return attrNames().nameAt(index_);
}

AttrSet::AttrSet(std::initializer_list<AttrValue> entries) {
    for (const auto& [attr, value] : entries) add(attr, value);
}

void AttrSet::set(AttrId attr, double value) {
    if (attr.index() >= values_.size()) {
        values_.resize(attrNames().size());
        present_.resize(attrNames().size());
    }
    values_[attr.index()] = value;
    present_[attr.index()] = true;
}

void AttrSet::add(const AttrSet& amounts) {
    // Works on a snapshot, so a set can be added to itself.
    for (const auto& [attr, amount] : amounts.entries()) add(attr, amount);
}

void AttrSet::addWherePresent(AttrId attr, double amount) {
    if (has(attr)) values_[attr.index()] += amount;
}

void AttrSet::addWherePresent(const AttrSet& amounts) {
    for (const auto& [attr, amount] : amounts.entries()) addWherePresent(attr, amount);
}

std::vector<AttrValue> AttrSet::entries() const {
    std::vector<AttrValue> present;
    for (std::size_t index = 0; index < values_.size(); ++index) {
        if (present_[index]) present.push_back({AttrId(index), values_[index]});
    }
    return present;
}
