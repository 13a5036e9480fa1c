/*
 * Reads one schema file by recursive descent and adds what it finds to its feature.
 * `readDeclaration` picks a reader by the first word, and the readers share the scanner and
 * `place_`, the start of the current declaration. References are stored as names and missing tags
 * stay empty; `resolve` deals with both once all files are read.
 */
#include "tools/records/model.h"

#include "base/error.h"
#include "base/wire/scanner.h"

#include <algorithm>

namespace records {

namespace {

class Parser {
public:
    Parser(Feature& feature, std::string featureName, wire::Scanner in)
        : feature_(feature), featureName_(std::move(featureName)), in_(std::move(in)) {}

    void read() {
        while (!in_.atEnd()) {
            place_ = in_.place();
            readDeclaration();
        }
    }

private:
    void readDeclaration() {
        if (in_.accept("tags")) return readTags();
        if (in_.accept("record")) return readRecord(true);
        if (in_.accept("state")) return readRecord(false);
        if (in_.accept("request")) return readRequest(false);
        if (in_.accept("bare")) return readRequest(true);
        if (in_.accept("batch")) return readBatch();
        if (in_.accept("push")) return readPush();
        in_.refuse("expected tags, record, state, request, push, batch or bare");
    }

    void readTags() {
        // The files of one folder share a feature, so a second `tags` line is refused in another
        // file too.
        if (feature_.tags) in_.refuse(fmt::format("the feature's tags are already given at {}", feature_.tagsPlace));
        feature_.tagsPlace = place_;
        feature_.tags = readRange();
    }

    void readRecord(bool isOnWire) {
        Shape record = newShape(in_.word());
        record.isOnWire = isOnWire;
        readBaseAndFields(record);
        feature_.records.push_back(std::move(record));
    }

    void readRequest(bool isBare) {
        // Refers into `feature_.messages`, so no other message may be added before this one is
        // complete.
        Message& message = readHead();
        const bool hasBody = readBaseAndFields(message.body);
        const bool hasReply = in_.accept("->");
        if (hasReply) {
            // The reply's base is optional: both `-> Base { ... }` and `-> { ... }` are read.
            if (!in_.peekWord().empty()) message.reply.base = in_.word();
            readFields(message.reply);
        }
        if (in_.accept("in")) message.batch = in_.word();
        // A bare request sends just the sides that are written. Other requests get the usual
        // fields, and both their sides stay on the wire.
        if (isBare) {
            message.body.isOnWire = hasBody;
            message.reply.isOnWire = hasReply;
        } else {
            addUsualFields(message);
        }
    }

    void readBatch() {
        Message& message = readHead();
        // A batch has no fields of its own in the file; `resolve` adds a part for each request
        // that names it with `in`.
        message.isBatch = true;
        addUsualFields(message);
    }

    void readPush() {
        Message& message = readHead();
        message.isPush = true;
        message.body.isOnWire = readBaseAndFields(message.body);
    }

    Message& readHead() {
        Message& message = feature_.messages.emplace_back();
        message.name = in_.word();
        if (in_.atNumber()) message.tag = in_.number();
        // Renaming the struct renames its reply as well: `request buy as Purchase` gives
        // `Purchase` and `Purchase_reply`, while the message is still `buy`.
        message.body = newShape(in_.accept("as") ? in_.word() : message.name);
        message.reply = newShape(message.body.name + "_reply");
        return message;
    }

    // Added without tags, which `resolve` gives out. A field of the same name in the shape itself
    // is kept with its own type and tag.
    void addUsualFields(Message& message) const {
        addUnlessWritten(message.body, {.place = place_, .name = "beat"});
        addUnlessWritten(message.reply, {.place = place_, .name = "err", .type = "string"});
    }

    static void addUnlessWritten(Shape& shape, Member member) {
        if (std::ranges::count(shape.members, member.name, &Member::name) == 0) shape.members.push_back(member);
    }

    Shape newShape(std::string name) const {
        return {.place = place_, .feature = featureName_, .name = std::move(name)};
    }

    /// False when neither is written.
    bool readBaseAndFields(Shape& shape) {
        if (in_.accept(":")) shape.base = in_.word();
        // The fields must be read first, or a base would cut the condition short and leave the
        // braces unread. Empty braces count as written.
        return readFields(shape) || !shape.base.empty();
    }

    bool readFields(Shape& shape) {
        if (!in_.accept("{")) return false;
        while (!in_.accept("}")) {
            shape.members.push_back(readMember());
            // The result is ignored, which makes commas between fields optional.
            in_.accept(",");
        }
        return true;
    }

    Member readMember() {
        // The initializers run in the order written, so the place is taken before the name is
        // read.
        Member member{.place = in_.place(), .name = in_.word()};
        if (in_.accept("[")) {
            member.numbers = readRange();
            in_.expect("]");
        }
        if (in_.atNumber()) member.tag = in_.number();
        if (in_.accept(":")) {
            member.isArray = in_.accept("*");
            member.type = in_.word();
        }
        return member;
    }

    // Both ends belong to the range: `1..3` is three numbers and `5..5` is one.
    Range readRange() {
        Range range{.first = in_.number()};
        in_.expect("..");
        range.last = in_.number();
        if (range.last < range.first) in_.refuse("the range ends before it begins");
        return range;
    }

    Feature& feature_;
    std::string featureName_;
    wire::Scanner in_;
    std::string place_;
};

}

void parse(Model& model, const std::string& feature, std::string_view text, const std::string& source) {
    // Creates the feature on its first file; later files add to the same one.
    Parser(model.features[feature], feature, wire::Scanner(text, source)).read();
}

}
