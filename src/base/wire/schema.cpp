#include "base/wire/schema.h"

#include "base/wire/scanner.h"

#include <algorithm>
#include <set>

namespace wire {

class Schema::Parser {
public:
    explicit Parser(Schema& schema) : schema_(schema) {}

    void read(Scanner in) {
        while (!in.atEnd()) {
            if (in.accept(".")) {
                readRecordType(in);
            } else {
                readMessage(in);
            }
        }
    }

    void checkReferences() const {
        for (const auto& [name, place] : firstUses_) {
            if (!declared_.contains(name)) fail("{}: there is no type {}", place, name);
        }
    }

private:
    void readRecordType(Scanner& in) {
        const std::string name = in.word();
        if (!declared_.insert(name).second) in.refuse(fmt::format("the type {} is declared twice", name));
        schema_.records_[name] = readRecord(in);
    }

    void readMessage(Scanner& in) {
        const std::string name = in.word();
        const auto [entry, isNew] = schema_.messages_.try_emplace(name);
        if (!isNew) in.refuse(fmt::format("the message {} is declared twice", name));
        SchemaMessage& message = entry->second;
        message.name = name;
        message.tag = in.number();
        if (!schema_.messagesByTag_.emplace(message.tag, &message).second) {
            in.refuse(fmt::format("the tag {} of {} is taken", message.tag, name));
        }
        in.expect("{");
        if (in.accept("request")) message.request = &schema_.messageRecords_.emplace_back(readRecord(in));
        if (in.accept("response")) message.response = &schema_.messageRecords_.emplace_back(readRecord(in));
        in.expect("}");
    }

    SchemaRecord readRecord(Scanner& in) {
        SchemaRecord record;
        std::set<std::string> names;
        std::set<int> tags;
        in.expect("{");
        while (!in.accept("}")) {
            const SchemaField& field = record.fields.emplace_back(readField(in));
            if (!names.insert(field.name).second || !tags.insert(field.tag).second) {
                in.refuse(fmt::format("the field {} repeats a name or a tag", field.name));
            }
        }
        std::ranges::sort(record.fields, {}, &SchemaField::tag);
        return record;
    }

    SchemaField readField(Scanner& in) {
        SchemaField field;
        field.name = in.word();
        field.tag = in.number();
        in.expect(":");
        field.isArray = in.accept("*");
        if (in.accept("integer")) {
            field.kind = Kind::Integer;
        } else if (in.accept("string")) {
            field.kind = Kind::String;
        } else if (in.accept("boolean")) {
            field.kind = Kind::Boolean;
        } else {
            firstUses_.try_emplace(std::string(in.peekWord()), in.place());
            field.kind = Kind::Record;
            field.record = &schema_.records_[in.word()]; // filled when its declaration is read
        }
        return field;
    }

    Schema& schema_;
    std::set<std::string> declared_;
    std::map<std::string, std::string> firstUses_;
};

Schema::Schema(const std::vector<Text>& texts) {
    Parser parser(*this);
    for (const Text& text : texts) parser.read(Scanner(text.text, text.source));
    parser.checkReferences();
}

const SchemaRecord& Schema::record(std::string_view name) const {
    const auto found = records_.find(name);
    if (found == records_.end()) fail("the schema has no type {}", name);
    return found->second;
}

const SchemaMessage& Schema::message(std::string_view name) const {
    const auto found = messages_.find(name);
    if (found == messages_.end()) fail("the schema has no message {}", name);
    return found->second;
}

const SchemaMessage& Schema::messageOfTag(std::int64_t tag) const {
    const auto found = messagesByTag_.find(tag);
    if (found == messagesByTag_.end()) fail("the schema has no message with the tag {}", tag);
    return *found->second;
}

std::vector<const SchemaMessage*> Schema::messages() const {
    std::vector<const SchemaMessage*> all;
    all.reserve(messages_.size());
    for (const auto& [name, message] : messages_) all.push_back(&message);
    return all;
}

}
