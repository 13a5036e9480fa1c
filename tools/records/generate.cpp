/*
 * Turns a resolved model into C++ text, held in memory for the caller to write. For each feature,
 * `Header` collects table declarations and structs for two headers, while `table` and `rows` write
 * the matching definitions for the source. Both sides take their names from `memberName` and their
 * types from `valueType`, so an offset in a table names a member that the header declares. The
 * model has to be through `resolve` first, since this code reads `allMembers` and `recordOwners`
 * and relies on the order of the records.
 */
#include "tools/records/generate.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace records {

namespace {

constexpr std::string_view kBanner = "// Made by the record generator: change the feature's schema, not this file.\n";

/// Keywords, and macros of the system's headers.
constexpr std::string_view kReserved =
    " alignas alignof and and_eq asm auto bitand bitor bool break case catch char class co_await co_return co_yield"
    " compl concept const const_cast consteval constexpr constinit continue decltype default delete do double"
    " dynamic_cast else enum errno explicit export extern false float for friend goto if inline int linux long mutable"
    " namespace new noexcept not not_eq nullptr operator or or_eq private protected public register reinterpret_cast"
    " requires return short signed sizeof static static_assert static_cast stderr stdin stdout struct switch template"
    " this thread_local throw true try typedef typeid typename union unix unsigned using virtual void volatile while"
    " xor xor_eq ";

/// A family goes by its fields' common beginning. A name that is reserved, or a plain field's too, ends in "_".
std::string memberName(const Member& member, const Shape& shape) {
    // A family `item_1`..`item_3` is written with the name `item_` and becomes the member `item`.
    // If the shape also has a plain field `item`, the family becomes `item_` again.
    std::string name = member.name;
    if (member.numbers && name.ends_with('_')) name.pop_back();
    const auto isNamesake = [&](const Member& other) { return !other.numbers && other.name == name; };
    const bool isTaken = member.numbers && std::ranges::any_of(shape.allMembers, isNamesake);
    // The spaces on both sides match whole words: `class` becomes `class_`, but `classes` stays.
    // The list must therefore begin and end with a space.
    return isTaken || kReserved.find(" " + name + " ") != std::string_view::npos ? name + "_" : name;
}

// For a family this is the type of one element; `memberType` and `rows` bring in the numbers.
std::string valueType(const Member& member) {
    // Not a vector, whose booleans have no addresses.
    if (member.type == "boolean") return member.isArray ? "std::deque<bool>" : "bool";
    std::string element = "proto::" + member.type;
    if (member.type == "integer") element = "std::int64_t";
    if (member.type == "string") element = "std::string";
    return member.isArray ? fmt::format("std::vector<{}>", element) : element;
}

std::string_view kindName(const Member& member) {
    if (member.isRecord()) return "Record";
    if (member.type == "string") return "String";
    return member.type == "integer" ? "Integer" : "Boolean";
}

// An integer family numbered 1..5 becomes `wire::Family<std::int64_t, 1, 5>`.
std::string memberType(const Member& member) {
    if (!member.numbers) return fmt::format("Field<{}>", valueType(member));
    return fmt::format("wire::Family<{}, {}, {}>", valueType(member), member.numbers->first, member.numbers->last);
}

std::string tableDeclaration(const std::string& name) {
    return fmt::format("extern const wire::RecordType {};\n", name);
}

/// One header being written.
class Header {
public:
    explicit Header(const Model& model) : model_(model) {}

    // A set, so that repeated calls do no harm and the includes come out sorted.
    void includeRecordsOf(const std::string& feature) { includes_.insert(feature); }

    // Structs appear in the order of the calls, with no forward declarations, so a struct must be
    // added after those it holds or names. The `extras` go inside the struct, after its fields.
    void add(const Shape& shape, std::string_view extras = "") {
        for (const std::string& type : typesUsedBy(shape)) includeRecordsOf(model_.recordOwners.at(type));
        tables_ += tableDeclaration(shape.name);
        structs_ += fmt::format("\nstruct {}{} {{\n", shape.name, shape.base.empty() ? "" : " : proto::" + shape.base);
        for (const Member& member : shape.members) {
            // Parts get no members of their own: `messagesHeader` gives a batch's reply one
            // `wire::Parts parts` through `extras`.
            if (!member.isPart) structs_ += fmt::format("    {} {};\n", memberType(member), memberName(member, shape));
        }
        structs_ += fmt::format("{}    static constexpr const wire::RecordType& kType = tables::{};\n}};\n", extras,
                                shape.name);
    }

    // A record that holds another of its own feature puts that feature among the includes;
    // `leaveOut` keeps the records header from including itself.
    std::string text(std::string_view leaveOut = "") const {
        std::string text = fmt::format("{}#pragma once\n\n#include \"base/wire/record.h\"\n", kBanner);
        for (const std::string& feature : includes_) {
            if (feature != leaveOut) text += fmt::format("#include \"proto/records/{}.h\"\n", feature);
        }
        return fmt::format("{}\nnamespace proto {{\n\nnamespace tables {{\n{}}}\n{}\n}}\n", text, tables_, structs_);
    }

private:
    // Held by reference, so the model must outlive the header.
    const Model& model_;
    std::set<std::string> includes_;
    std::string tables_;
    std::string structs_;
};

std::string recordsHeader(const Model& model, const std::string& name) {
    Header header(model);
    for (const Shape& record : model.features.at(name).records) header.add(record);
    return header.text(name);
}

std::string messagesHeader(const Model& model, const std::string& name) {
    Header header(model);
    header.includeRecordsOf(name);
    for (const Message& message : model.features.at(name).messages) {
        std::string extras = fmt::format("    static constexpr std::string_view kName = \"{}\";\n", message.name);
        if (!message.isPush) {
            // The reply goes first because the body's struct names it in `using Reply`.
            header.add(message.reply, message.isBatch ? "    wire::Parts parts;\n" : "");
            extras += fmt::format("    using Reply = proto::{};\n", message.reply.name);
        }
        header.add(message.body, extras);
    }
    return header.text();
}

/// The shape that declares the member, which may be a base: its name there holds.
const Shape& declarerOf(const Model& model, const Shape& shape, std::size_t index) {
    // A shape's own members are the last of `allMembers`. With three from the base and two of its
    // own, indexes 3 and 4 belong to the shape, and 0 to 2 are looked up in the base. Without a
    // base the limit is 0, which ends the recursion.
    if (index >= shape.allMembers.size() - shape.members.size()) return shape;
    const auto& records = model.features.at(model.recordOwners.at(shape.base)).records;
    return declarerOf(model, *std::ranges::find(records, shape.base, &Shape::name), index);
}

// One row for each field name, such as `{"gold", wire::Kind::Integer, false, offsetof(proto::Bag,
// gold), wire::table::kSingle<std::int64_t>},`.
std::string rows(const Shape& shape, const Member& member, const std::string& cppName) {
    const std::string record = member.isRecord() ? ", &tables::" + member.type : "";
    const std::string access =
        member.isPart ? "&wire::Parts::kAccess"
                      : fmt::format("wire::table::{}<{}>", member.isArray ? "kArray" : "kSingle", valueType(member));
    std::string text;
    int index = 0;
    for (const std::string& name : member.fieldNames()) {
        std::string offset = fmt::format("offsetof(proto::{}, {})", shape.name, member.isPart ? "parts" : cppName);
        // Counts elements from 0 whatever the family's first number: for 5..7 the offsets add 0, 1
        // and 2 fields.
        if (member.numbers) offset += fmt::format(" + {} * sizeof(Field<{}>)", index++, valueType(member));
        text += fmt::format("    {{\"{}\", wire::Kind::{}, {}, {}, {}{}}},\n", name, kindName(member), member.isArray,
                            offset, access, record);
    }
    return text;
}

// Goes through `allMembers`, so the table of a derived struct also lists the fields of its base.
std::string table(const Model& model, const Shape& shape) {
    std::string text = "\n";
    std::string fields;
    for (std::size_t index = 0; index < shape.allMembers.size(); ++index) {
        const Member& member = shape.allMembers[index];
        // A part's reply may belong to another feature, whose header is not included for it, so
        // its table is declared here.
        if (member.isPart) text += tableDeclaration(member.type);
        fields += rows(shape, member, memberName(member, declarerOf(model, shape, index)));
    }
    // C++ has no arrays of length zero, so a shape without fields passes `{}` instead of an
    // array's name.
    const std::string array = fields.empty() ? "{}" : "kFieldsOf_" + shape.name;
    if (!fields.empty()) text += fmt::format("constexpr wire::FieldInfo {}[] = {{\n{}}};\n", array, fields);
    return text +
           fmt::format("constinit const wire::RecordType {0} = wire::table::describe<proto::{0}>(\"{0}\", {1});\n",
                       shape.name, array);
}

std::string source(const Model& model, const std::string& name) {
    std::string tables;
    for (const Shape& record : model.features.at(name).records) tables += table(model, record);
    for (const Message& message : model.features.at(name).messages) {
        tables += table(model, message.body);
        if (!message.isPush) tables += table(model, message.reply);
    }
    return fmt::format(
        "{}#include \"proto/{}.h\"\n\n#include \"base/wire/table.h\"\n\nnamespace proto::tables {{\n{}\n}}\n", kBanner,
        name, tables);
}

}

// A feature gets all three files even when it has no records or no messages, so the includes
// between them hold.
std::map<std::string, std::string> generate(const Model& model) {
    std::map<std::string, std::string> files;
    for (const auto& [name, feature] : model.features) {
        files["records/" + name + ".h"] = recordsHeader(model, name);
        files[name + ".h"] = messagesHeader(model, name);
        files[name + ".cpp"] = source(model, name);
    }
    return files;
}

}
