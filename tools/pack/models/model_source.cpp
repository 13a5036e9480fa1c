/*
 * Turns blocks of text into models with all they inherit. Library first files the blocks by name,
 * motions apart from models and patterns, so the order of the sources does not matter. resolve()
 * then copies what a model is made from and lays the block's own head, limbs and actions over the
 * copy. Variables stay unreplaced until models() fills them in, so an heir can change a colour
 * that an inherited description uses.
 */
#include "tools/pack/models/model_source.h"

#include "tools/pack/pictures/studio.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <span>

namespace pack::models {
namespace {

constexpr std::string_view kOptionNames[] = {"layer", "shadow",   "rotate", "one",      "outline", "skip",
                                             "yoff",  "lit",      "light",  "portrait", "avatar",  "animation",
                                             "trail", "overhead", "sheet",  "trim"};

// The word must not be empty, since its first character is read.
bool startsWithDigit(const std::string& word) {
    return std::isdigit(static_cast<unsigned char>(word.front()));
}

/// "words before: the rest".
struct Statement {
    explicit Statement(const Line& line) : place(line.place) {
        // The first colon outside quotes divides the line: "walk 24 once: a b" has the head walk,
        // 24, once and the rest "a b". Without a colon the whole line is head.
        const std::size_t colon = findUnquoted(line.text, ":");
        head = words(line.text.substr(0, colon));
        if (colon != std::string::npos) rest = trimmed(std::string_view(line.text).substr(colon + 1));
        if (head.empty()) failAt(place, "a line must begin with a name");
    }

    // The span points into this statement and must not outlive it.
    std::span<const std::string> wordsFrom(std::size_t first) const { return std::span(head).subspan(first); }

    Place place;
    std::vector<std::string> head;
    std::string rest;
};

/// The lines of a block's body, each joined with those that are indented further below it.
std::vector<Line> statementsOf(const Block& block) {
    std::vector<Line> lines;
    for (const Line& line : block.body) {
        // The comparison is with the line that began the statement, as its indent is kept. Indents
        // of 4, 8, 6 and 4 make two statements, the first of three lines.
        if (!lines.empty() && line.indent > lines.back().indent) {
            lines.back().text += " " + line.text;
        } else {
            lines.push_back(line);
        }
    }
    return lines;
}

// Keeps the order in which names first appear. The reference holds until the list grows again, and
// the name must be the first member of Named.
template <class Named>
Named& findOrAdd(std::vector<Named>& list, const std::string& name) {
    const auto found = std::ranges::find(list, name, &Named::name);
    return found != list.end() ? *found : list.emplace_back(Named{name});
}

void readHead(ModelSource& model, const Statement& line) {
    // Library::add() has made sure that there are two words.
    model.name = line.head[1];
    model.place = line.place;
    if (!line.rest.empty()) model.options["$picture"] = line.rest;
    for (const std::string& word : line.wordsFrom(2)) {
        const Option option = parseOption(word);
        const bool isKnown = word.starts_with('$') || word.starts_with("param.") ||
                             std::ranges::find(kOptionNames, option.name) != std::end(kOptionNames);
        if (startsWithDigit(word)) {
            model.size = parseSize(word, line.place);
        } else if (!isKnown) {
            failAt(line.place, "a model has no option \"{}\"", option.name);
        } else if (option.value == "no") {
            // Flags are tested by presence, so an inherited one is turned off by erasing it, not
            // by storing "no".
            model.options.erase(option.name);
        } else {
            model.options[option.name] = option.value;
        }
    }
}

void readLimb(ModelSource& model, const Statement& line) {
    // The dot is dropped. An inherited limb is changed in place: its picture is replaced, but
    // joint, carrier and held layers stay unless this line gives them.
    Limb& limb = findOrAdd(model.limbs, line.head[0].substr(1));
    limb.look = {line.rest, line.place};
    for (const std::string& word : line.wordsFrom(1)) {
        const auto [name, value] = parseOption(word);
        const auto values = split(value, ",");
        // An "at" without exactly two numbers falls through to the error below.
        if (name == "at" && values.size() == 2) {
            limb.joint = {parseNumber(values[0], line.place), parseNumber(values[1], line.place)};
        } else if (name == "on") {
            limb.parent = value;
        } else if (name == "holds") {
            limb.holds = values;
        } else {
            failAt(line.place, "a limb cannot be \"{}\"", word);
        }
    }
}

// Follows the carriers of each limb to the body. It runs after the whole model is read, so a limb
// may be on one that is written further down.
void checkLimbs(const ModelSource& model) {
    for (const Limb& limb : model.limbs) {
        std::set<std::string> carriers;
        for (std::string name = limb.parent; !name.empty();) {
            const auto carrier = std::ranges::find(model.limbs, name, &Limb::name);
            // A name met twice means a circle. With A on B and B on A, the walk from A notes B,
            // then A, and fails at the second B.
            if (carrier == model.limbs.end() || !carriers.insert(name).second) {
                failAt(limb.look.place, "the limb {} cannot be on {}", limb.name, name);
            }
            name = carrier->parent;
        }
    }
}

// Changes what the line names and keeps the rest, so an inherited length survives a line without
// one.
void readActionOptions(Action& action, const Statement& line) {
    for (const std::string& word : line.wordsFrom(1)) {
        const auto [name, value] = parseOption(word);
        if (startsWithDigit(word)) {
            action.length = std::max(1, parseInteger(word, line.place));
        } else if (name == "once") {
            action.once = true;
        } else if (name == "blade") {
            action.blade = true;
        } else if (name == "hold") {
            action.hold = parseInteger(value, line.place);
        } else if (name == "hit") {
            action.hit = parseNumber(value, line.place);
        } else {
            failAt(line.place, "an action has no option \"{}\"", name);
        }
    }
}

/// Puts the model's variables into a description. Its picture comes first, since that may use the others.
void fillIn(Look& look, const ModelSource& model) {
    if (look.description.find("$picture") != std::string::npos) {
        if (!model.has("$picture")) failAt(model.place, "{} needs a picture", model.name);
        // The text now comes mostly from the model's "$picture", so later errors are reported at
        // the model.
        look = {replaceAll(look.description, "$picture", model.text("$picture")), model.place};
    }
    // Backwards through the sorted names, so that a longer name goes before its own beginning:
    // "$hair2" is replaced before "$hair" could spoil it. A value may therefore use variables that
    // sort before its own.
    for (auto option = model.options.rbegin(); option != model.options.rend(); ++option) {
        if (option->first.starts_with('$'))
            look.description = replaceAll(look.description, option->first, option->second);
    }
}

// All blocks by name, and the models already worked out from them. Blocks are added first, since
// resolving may need any of them.
class Library {
public:
    explicit Library(const std::vector<SourceFile>& files) {
        for (const SourceFile& file : files) {
            for (const Block& block : file.blocks()) add(block);
        }
    }

    std::vector<ModelSource> models() {
        std::vector<ModelSource> models;
        for (const auto& [name, block] : blocks_) {
            // A copy: filling in the variables must not touch the resolved model, from which
            // others may still inherit.
            ModelSource model = resolve(name, block.head.place);
            // Patterns are resolved too, so mistakes in an unused one are still found, but they
            // need no idle.
            if (model.name.starts_with('%')) continue;
            for (Limb& limb : model.limbs) fillIn(limb.look, model);
            for (Action& action : model.actions) {
                for (Part& part : action.parts) fillIn(part.look, model);
            }
            if (std::ranges::count(model.actions, "idle", &Action::name) == 0)
                failAt(model.place, "{} has no idle", name);
            models.push_back(std::move(model));
        }
        return models;
    }

private:
    void add(const Block& block) {
        const Statement line(block.head);
        if (line.head.size() < 2) failAt(line.place, "a model needs what it is made from, and its name");
        const bool isMotion = line.head[0] == "motion";
        // The "%" is not part of the key, so heirs name a pattern without it, and a pattern and a
        // model cannot share a name.
        const std::string name = line.head[1].substr(line.head[1].starts_with('%') ? 1 : 0);
        const auto [other, isNew] = (isMotion ? motions_ : blocks_).emplace(name, block);
        if (!isNew) failAt(line.place, "{} is also at {}", name, other->second.head.place.text());
    }

    /// Each name is marked while it is being read, which finds circles.
    Motion readMotion(const std::string& text, const Place& place) {
        Motion motion;
        for (const std::string& word : words(text)) {
            // A word that names a motion is expanded on the spot; another word is read as an
            // option. Words are applied from left to right.
            const auto named = motions_.find(word);
            if (named == motions_.end()) {
                motion.set(parseOption(word), place);
                continue;
            }
            if (!reading_.insert("motion " + word).second) failAt(place, "the motion {} is made from itself", word);
            const Line whole{named->second.head.place, 0, named->second.joined()};
            motion.merge(readMotion(Statement(whole).rest, whole.place));
            // Unmarked again, so that one motion may be used twice side by side; just nesting in
            // itself is refused.
            reading_.erase("motion " + word);
        }
        return motion;
    }

    /// An action's first line in a model replaces what it inherits, unless that begins with "+". "*" adds to all.
    void readAction(ModelSource& model, const Statement& line, std::set<std::string>& replaced) {
        // Left of the bar is the motion, right of it the picture. Without a bar the description
        // stays empty, which means the body.
        const std::size_t bar = findUnquoted(line.rest, "|");
        Part part{readMotion(line.rest.substr(0, bar), line.place), {"", line.place}};
        if (bar != std::string::npos) part.look.description = trimmed(std::string_view(line.rest).substr(bar + 1));
        if (line.head[0] == "*") {
            // This reaches the actions known so far, inherited or written above, and not those
            // written below.
            for (Action& action : model.actions) action.parts.push_back(part);
            return;
        }
        const bool adds = line.head[0].starts_with('+');
        for (const std::string& name : split(line.head[0].substr(adds ? 1 : 0), ",")) {
            Action& action = findOrAdd(model.actions, name);
            // The name is noted even when the line adds, so the order of the two tests matters.
            // After "walk: a" and "walk: b" both parts remain and the inherited ones are gone;
            // after "+walk: a", a later "walk: b" adds as well.
            if (replaced.insert(name).second && !adds) action.parts.clear();
            readActionOptions(action, line);
            action.parts.push_back(part);
        }
    }

    // Works out a model once and keeps it. The reference stays valid while others are added, as
    // map entries do not move.
    const ModelSource& resolve(const std::string& name, const Place& user) {
        if (const auto known = resolved_.find(name); known != resolved_.end()) return known->second;
        const auto block = blocks_.find(name);
        if (block == blocks_.end()) failAt(user, "there is no model or pattern \"{}\"", name);
        // The mark stays set, but a finished name has returned above, so meeting it here means
        // that the name is still being read.
        if (!reading_.insert(name).second) failAt(user, "{} is made from itself", name);

        const Statement head(block->second.head);
        // "model" is the root of all inheritance; another first word names the block to copy from.
        ModelSource model = head.head[0] == "model" ? ModelSource{} : resolve(head.head[0], head.place);
        readHead(model, head);
        std::set<std::string> replaced;
        for (const Line& line : statementsOf(block->second)) {
            if (line.text.starts_with('.')) {
                readLimb(model, Statement(line));
            } else {
                readAction(model, Statement(line), replaced);
            }
        }
        checkLimbs(model);
        return resolved_[name] = std::move(model);
    }

    std::map<std::string, Block> blocks_;
    std::map<std::string, Block> motions_;
    std::map<std::string, ModelSource> resolved_;
    std::set<std::string> reading_;
};

}

// The fallback is for a missing option; one written without a value gives empty text.
std::string ModelSource::text(const std::string& option, const std::string& fallback) const {
    return has(option) ? options.at(option) : fallback;
}

double ModelSource::number(const std::string& option, double fallback) const {
    if (!has(option)) return fallback;
    // An option written without a value counts as 1, so a bare "rotate" works as a number too.
    return text(option).empty() ? 1 : parseNumber(text(option), place);
}

std::vector<ModelSource> readModels(const std::vector<SourceFile>& files) {
    return Library(files).models();
}

}
