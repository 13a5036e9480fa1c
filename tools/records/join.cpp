/*
 * Writes a resolved model as the schema texts of the protocol. Record types go to `shared`, and
 * each message goes to the text of its direction. The overload that takes a folder loads and
 * resolves the model itself; the other needs one whose tags are filled in, as it reads them
 * unchecked.
 */
#include "tools/records/join.h"

#include "tools/records/model.h"

namespace records {

namespace {

std::string fieldsText(const Shape& shape, std::string_view indent) {
    std::string text = "{\n";
    for (const Member& member : shape.allMembers) {
        // A family gets one line per name: `item1`..`item3` from tag 4 take 4, 5 and 6.
        int tag = *member.tag;
        for (const std::string& name : member.fieldNames()) {
            text += fmt::format("{}    {} {} : {}{}\n", indent, name, tag++, member.isArray ? "*" : "", member.type);
        }
    }
    return fmt::format("{}{}}}\n", text, indent);
}

std::string typeText(const Shape& record) {
    return fmt::format(".{} {}", record.name, fieldsText(record, ""));
}

std::string messageText(const Message& message) {
    std::string text = fmt::format("{} {} {{\n", message.name, *message.tag);
    if (message.body.isOnWire) text += "    request " + fieldsText(message.body, "    ");
    if (!message.isPush && message.reply.isOnWire) text += "    response " + fieldsText(message.reply, "    ");
    return text + "}\n";
}

}

wire::SchemaTexts joinSchemas(const std::filesystem::path& contentFolder) {
    return joinSchemas(load(contentFolder));
}

wire::SchemaTexts joinSchemas(const Model& model) {
    // Features without tags share the largest key and come last; a multimap keeps them all, in
    // order of name.
    std::multimap<int, const Feature*> inTagOrder;
    for (const auto& [name, feature] : model.features) {
        inTagOrder.emplace(feature.tags ? feature.tags->first : std::numeric_limits<int>::max(), &feature);
    }
    wire::SchemaTexts texts;
    for (const auto& [firstTag, feature] : inTagOrder) {
        for (const Shape& record : feature->records) {
            if (record.isOnWire) texts.shared += typeText(record);
        }
        for (const Message& message : feature->messages) {
            // The batch's reply refers to this reply by its type name, so it must also stand among
            // the shared types.
            if (!message.batch.empty()) texts.shared += typeText(message.reply);
            (message.isPush ? texts.serverToClient : texts.clientToServer) += messageText(message);
        }
    }
    return texts;
}

}
