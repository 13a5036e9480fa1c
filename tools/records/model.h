#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The schema files of all features, as the record generator and the pack builder see them. docs/content.md has their
/// form.
namespace records {

struct Range {
    int first = 0;
    int last = 0;
};

/// One field as it is written; with `numbers`, a family of fields.
struct Member {
    std::string place;
    std::string name;
    std::optional<Range> numbers;
    /// A family takes this tag and the following ones.
    std::optional<int> tag;
    std::string type = "integer";
    bool isArray = false;
    /// A sub-record of a batch reply.
    bool isPart = false;

    bool isRecord() const { return type != "integer" && type != "string" && type != "boolean"; }
    /// Its own name, or the names of the family.
    std::vector<std::string> fieldNames() const;
};

/// The fields of one struct.
struct Shape {
    std::string place;
    std::string feature;
    std::string name;
    std::string base;
    std::vector<Member> members;
    /// The base's members and then its own, each with its tag. Filled by `resolve`.
    std::vector<Member> allMembers;
    /// Whether the packaged texts declare it.
    bool isOnWire = true;
};

struct Message {
    std::string name;
    std::optional<int> tag;
    bool isPush = false;
    /// Its reply is made of the replies of other requests.
    bool isBatch = false;
    /// The batch whose reply carries this request's.
    std::string batch;
    Shape body;
    Shape reply;
};

struct Feature {
    std::optional<Range> tags;
    std::string tagsPlace;
    /// After `resolve`, each comes after those that it holds.
    std::vector<Shape> records;
    std::vector<Message> messages;
};

struct Model {
    std::map<std::string, Feature> features;
    /// The feature of each record type. Filled by `resolve`.
    std::map<std::string, std::string> recordOwners;
};

/// Adds one schema file to the model. Like all of these, it stops with an `Error` that names the file and the line.
void parse(Model& model, const std::string& feature, std::string_view text, const std::string& source);

/// Checks names and references, gives out the tags and fills the batches.
void resolve(Model& model);

/// Parses every "<feature>/*.schema" of the folder, and resolves them.
Model load(const std::filesystem::path& folder);

/// The record types that a shape's own declaration names.
std::vector<std::string> typesUsedBy(const Shape& shape);

/// The whole file; "" when there is none.
std::string readFile(const std::filesystem::path& path);

}
