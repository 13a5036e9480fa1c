/*
 * Checks a parsed model and completes it in place. Ranges and names are checked first, then
 * messages get their tags, batches get their parts, and `Linker` looks up the record types, orders
 * them and numbers the fields. A problem stops the work with an error that begins with the place
 * of the declaration. Many results depend on the order in which things were declared, so moving a
 * field or message without a written tag can change its number.
 */
#include "tools/records/model.h"

#include "base/error.h"

#include <algorithm>
#include <set>
#include <utility>

namespace records {

namespace {

constexpr int kBeatTag = 100;
constexpr int kErrTag = 0;

/// Names or tags, each of which may be declared once.
class Claims {
public:
    void claim(const std::string& what, const std::string& place, std::string_view advice = "") {
        // When the name exists, `emplace` keeps the old entry and returns it, which gives the
        // error its second place.
        const auto [earlier, isNew] = places_.emplace(what, place);
        if (!isNew) fail("{}: {} is already declared at {}{}", place, what, earlier->second, advice);
    }

private:
    std::map<std::string, std::string> places_;
};

void checkRanges(const Model& model) {
    std::map<int, const Feature*> ranges;
    for (const auto& [name, feature] : model.features) {
        if (!feature.tags) continue;
        for (const auto& [first, other] : ranges) {
            // Both ends count, so 1..10 and 10..20 overlap. Two ranges with the same first tag
            // fail here too, so the map's keys never collide.
            if (first <= feature.tags->last && feature.tags->first <= other->tags->last) {
                fail("{}: these tags overlap those at {}", feature.tagsPlace, other->tagsPlace);
            }
        }
        ranges.emplace(feature.tags->first, &feature);
    }
}

void checkNames(const Model& model) {
    constexpr std::string_view kAdvice = "; a message's struct can be renamed with \"as\"";
    Claims names;
    for (const auto& [name, feature] : model.features) {
        for (const Shape& record : feature.records) names.claim(record.name, record.place);
        for (const Message& message : feature.messages) {
            // The prefix keeps message names apart from struct names, and requests apart from
            // pushes. A push and a request of the same name still clash in their structs until one
            // is renamed.
            names.claim((message.isPush ? "the push " : "the request ") + message.name, message.body.place);
            names.claim(message.body.name, message.body.place, kAdvice);
            if (!message.isPush) names.claim(message.reply.name, message.body.place, kAdvice);
        }
    }
}

/// Each direction is numbered on its own: the written tags hold, and the rest take the free ones in order.
void numberMessages(Feature& feature, bool pushes) {
    std::vector<Message*> messages;
    std::set<int> taken;
    for (Message& message : feature.messages) {
        if (message.isPush != pushes) continue;
        // Asked for just when there is a message to number; a feature that has records alone needs
        // no range.
        if (!feature.tags) fail("{}: the feature has no \"tags\" line; see docs/content.md", message.body.place);
        if (message.tag && !taken.insert(*message.tag).second) fail("{}: the tag is taken", message.body.place);
        messages.push_back(&message);
    }
    // Runs after all written tags are in `taken`. In the range 10..19, if the second message has
    // 10 written, the first gets 11.
    for (Message* message : messages) {
        for (int tag = feature.tags->first; !message->tag; ++tag) {
            if (taken.insert(tag).second) message->tag = tag;
        }
        // Catches a written tag outside the range, and also a range that is full, where the search
        // above has run past its end.
        if (message->tag < feature.tags->first || message->tag > feature.tags->last) {
            fail("{}: the tag {} is outside the range at {}", message->body.place, *message->tag, feature.tagsPlace);
        }
    }
}

/// A part's tag in its batch is its query's own, which no other feature can have.
void fillBatches(Model& model) {
    // Collected from all features first, because a request may name a batch of a later feature.
    std::map<std::string, Message*> batches;
    for (auto& [name, feature] : model.features) {
        for (Message& message : feature.messages) {
            if (message.isBatch) batches[message.name] = &message;
        }
    }
    for (const auto& [name, feature] : model.features) {
        for (const Message& query : feature.messages) {
            if (query.batch.empty()) continue;
            if (!batches.contains(query.batch)) fail("{}: there is no batch {}", query.body.place, query.batch);
            // A request `get_bag` with tag 31 adds the field `get_bag` with tag 31 and the type
            // `get_bag_reply`.
            batches[query.batch]->reply.members.push_back({.place = query.body.place,
                                                           .name = query.name,
                                                           .tag = query.tag,
                                                           .type = query.reply.name,
                                                           .isPart = true});
        }
    }
}

void numberFields(std::vector<Member>& members) {
    std::set<int> taken;
    Claims claims;
    // Claims each name of a family with its own tag: `item1`..`item3` from 5 take 5, 6 and 7. A
    // repeated name or tag stops here.
    const auto take = [&](Member& member, int tag) {
        member.tag = tag;
        for (const std::string& name : member.fieldNames()) {
            claims.claim("the field " + name, member.place);
            claims.claim(fmt::format("the tag {}", tag), member.place);
            taken.insert(tag++);
        }
    };
    std::vector<Member*> open;
    for (Member& member : members) {
        if (member.tag) {
            take(member, *member.tag);
        } else {
            open.push_back(&member);
        }
    }
    // These two choose before the other open fields, which would otherwise take 0 for themselves.
    // If their usual tag is already written elsewhere, they get a free one below like the rest.
    for (Member* member : open) {
        if (member->name == "beat" && !taken.contains(kBeatTag)) take(*member, kBeatTag);
        if (member->name == "err" && !taken.contains(kErrTag)) take(*member, kErrTag);
    }
    for (Member* member : open) {
        const int count = static_cast<int>(member->fieldNames().size());
        // Finds the lowest gap that holds the whole member. With 0 and 3 taken, a family of two
        // gets 1 and 2, while a family of three starts at 4.
        for (int tag = 0; !member->tag; ++tag) {
            const auto nextTaken = taken.lower_bound(tag);
            if (nextTaken == taken.end() || *nextTaken >= tag + count) take(*member, tag);
        }
    }
}

/// Orders the records of each feature by what they hold, and flattens every shape.
class Linker {
public:
    explicit Linker(Model& model) : model_(model) {
        for (auto& [name, feature] : model.features) {
            // Empties each feature's list, which `linkRecord` fills again in the new order.
            // `declared_` keeps the written order, as `records_` is sorted by name.
            for (Shape& record : std::exchange(feature.records, {})) {
                model.recordOwners[record.name] = name;
                declared_.push_back(record.name);
                records_[record.name] = std::move(record);
            }
        }
    }

    void link() {
        // All records come before the features, because `checkIncludes` reads the refilled lists,
        // including those of other features.
        for (const std::string& name : declared_) linkRecord(records_[name]);
        for (auto& [name, feature] : model_.features) {
            checkIncludes(name);
            for (Message& message : feature.messages) {
                linkShape(message.body);
                linkShape(message.reply);
            }
        }
    }

private:
    void linkRecord(Shape& record) {
        if (linked_.contains(record.name)) return;
        // Begun but not linked means that the record is still being linked further up the calls:
        // if A holds B and B holds A, the second visit to A fails here.
        if (!begun_.insert(record.name).second) fail("{}: {} holds itself", record.place, record.name);
        linkShape(record);
        linked_.insert(record.name);
        // Added after `linkShape` has linked what it holds, so each record follows the ones it
        // needs.
        model_.features[record.feature].records.push_back(record);
    }

    void linkShape(Shape& shape) {
        if (!shape.base.empty()) {
            Shape& base = use(shape, shape.base, shape.place);
            linkRecord(base);
            // Not the base's `allMembers`, whose tags are already given out. A base's open field
            // `gold` may have tag 0 there, but gets 1 in a reply where `err` takes 0. The tags of
            // inherited fields can thus differ from those of the base itself.
            shape.allMembers = writtenMembers(base);
        }
        for (const Member& member : shape.members) {
            shape.allMembers.push_back(member);
            // A part's type is a reply, which is not among the records, so looking it up would
            // fail.
            if (!member.isRecord() || member.isPart) continue;
            Shape& held = use(shape, member.type, member.place);
            // A record may hold a list of its own type, as a tree does. A single field of its own
            // type, or a circle through a second record, is still refused.
            const bool isListOfItself = &held == &shape && member.isArray;
            if (!isListOfItself) linkRecord(held);
        }
        numberFields(shape.allMembers);
    }

    /// With their tags still open, so that a reply's `err` can come first.
    std::vector<Member> writtenMembers(const Shape& record) {
        std::vector<Member> members;
        if (!record.base.empty()) members = writtenMembers(records_[record.base]);
        members.insert(members.end(), record.members.begin(), record.members.end());
        return members;
    }

    Shape& use(const Shape& user, const std::string& type, const std::string& place) {
        const auto found = records_.find(type);
        if (found == records_.end()) fail("{}: there is no record {}", place, type);
        // The rule goes one way: state may hold records that are sent.
        if (user.isOnWire && !found->second.isOnWire) fail("{}: {} is state, which is never sent", place, type);
        return found->second;
    }

    /// The records of a feature share a header, and headers cannot include each other in a circle.
    void checkIncludes(const std::string& feature) {
        // Walks depth first: `including_` is the path from the starting feature, and `checked_`
        // has the features that are done, so each is walked once. Meeting a feature of the path
        // again is a circle.
        if (checked_.contains(feature)) return;
        including_.push_back(feature);
        for (const Shape& record : model_.features[feature].records) {
            for (const std::string& type : typesUsedBy(record)) {
                const std::string& owner = model_.recordOwners[type];
                if (owner == feature) continue;
                if (std::ranges::count(including_, owner) > 0) {
                    fail("{}: records use each other in a circle of features ({}, {}); move {} or {}", record.place,
                         fmt::join(including_, ", "), owner, record.name, type);
                }
                checkIncludes(owner);
            }
        }
        including_.pop_back();
        checked_.insert(feature);
    }

    Model& model_;
    std::vector<std::string> declared_;
    std::map<std::string, Shape> records_;
    std::set<std::string> begun_;
    std::set<std::string> linked_;
    std::vector<std::string> including_;
    std::set<std::string> checked_;
};

}

// Meant to run once on a model: a second run would add the parts to the batches again.
void resolve(Model& model) {
    checkRanges(model);
    checkNames(model);
    for (auto& [name, feature] : model.features) {
        numberMessages(feature, false);
        numberMessages(feature, true);
    }
    // Has to follow the numbering, as parts copy their requests' tags, and precede the linking,
    // which copies a reply's members into `allMembers`.
    fillBatches(model);
    Linker(model).link();
}

}
