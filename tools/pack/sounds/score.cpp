/*
 * Reads scores, a text notation for instruments, effects and music, and has each effect and piece
 * of music synthesised and encoded as Ogg Vorbis. Blocks from all files are collected first and
 * resolved only afterwards, so a sound can use or derive from a block in any file, whatever the
 * order. Resolving a sound walks through its parents and instruments, and gathers the text of each
 * block used into the recipe for its product.
 */
#include "tools/pack/sounds/score.h"

#include "tools/pack/pack.h"
#include "tools/pack/sounds/synthesiser.h"

#include <algorithm>
#include <cmath>

namespace pack {
namespace {

constexpr double kMaxSeconds = 300;
// Also cuts off repeats while they are being written out, as nested ones multiply.
constexpr std::size_t kMaxNotes = 20'000;
constexpr int kMaxDerivation = 16;

// Ties the name of an option to the member it sets and to the bounds it must keep, both of them
// allowed values. One applySetting can thus serve voices and pieces.
template <class Owner>
struct Setting {
    std::string_view name;
    double Owner::* member;
    double min;
    double max;
};

// "wave" and "partials" are not plain numbers, so they are missing here and applyOption reads them
// itself.
constexpr Setting<Voice> kVoiceSettings[] = {
    {"attack", &Voice::attack, 0.0005, 20},     {"decay", &Voice::decay, 0.001, 60},
    {"sustain", &Voice::sustain, 0, 1},         {"release", &Voice::release, 0.001, 20},
    {"damping", &Voice::damping, 0, 100},       {"cutoff", &Voice::cutoff, 20, 20000},
    {"resonance", &Voice::resonance, 0.1, 100}, {"vibrato", &Voice::vibrato, 0, 12},
    {"detune", &Voice::detune, 0, 100},         {"drop", &Voice::drop, -48, 48},
    {"transpose", &Voice::transpose, -48, 48},  {"volume", &Voice::volume, 0, 10},
    {"step", &Voice::step, 0.001, 64},
};

// Whether a piece loops is no option: it follows from the kind of its block.
constexpr Setting<Piece> kPieceSettings[] = {
    {"tempo", &Piece::tempo, 10, 1000},
    {"reverb", &Piece::reverb, 0, 2},
    {"transpose", &Piece::transpose, -48, 48},
    {"volume", &Piece::volume, 0, 10},
};

double parseWithin(std::string_view text, double min, double max, const Place& place) {
    const double number = parseNumber(text, place);
    if (number < min || number > max) failAt(place, "{} is not between {} and {}", text, min, max);
    return number;
}

template <class Owner, std::size_t count>
void applySetting(Owner& owner, const Setting<Owner> (&settings)[count], const Option& option, const Place& place) {
    const auto* setting = std::ranges::find(settings, option.name, &Setting<Owner>::name);
    if (setting == std::end(settings)) failAt(place, "there is no option \"{}\" here", option.name);
    // `->` binds tighter than `.*`, so this picks the member from the table and then applies it to
    // the owner.
    owner.*setting->member = parseWithin(option.value, setting->min, setting->max, place);
}

void applyOption(Voice& voice, const Option& option, const Place& place) {
    if (option.name == "wave") {
        constexpr std::string_view kNames[] = {"sine", "triangle", "square", "saw", "noise"};
        const auto* name = std::ranges::find(kNames, option.value);
        if (name == std::end(kNames)) failAt(place, "a wave is one of {}", fmt::join(kNames, ", "));
        // The index becomes the enumerator, so the names above must stand in the order of Wave.
        voice.wave = static_cast<Wave>(name - kNames);
    } else if (option.name == "partials") {
        // A new list replaces an inherited one as a whole.
        voice.partials.clear();
        for (const std::string& partial : split(option.value, ",")) {
            const auto star = partial.find('*');
            // "1,2*0.5" gives 1 at the level 1 and 2 at the level 0.5.
            const double level = star == std::string::npos ? 1 : parseWithin(partial.substr(star + 1), 0, 10, place);
            voice.partials.push_back({parseWithin(partial.substr(0, star), 0.1, 100, place), level});
        }
    } else {
        applySetting(voice, kVoiceSettings, option, place);
    }
}

/// "440", "a4", "c#5" or "bb2", in hertz.
double parsePitch(std::string_view text, const Place& place) {
    // The index of a letter is its distance from c in semitones, and the blanks stand for the
    // black keys: d is 2, e is 4, f is 5 and a is 9.
    constexpr std::string_view kScale = "c d ef g a b";
    constexpr int kConcertA = 4 * 12 + 9;
    const auto letter = text.size() < 2 ? std::string_view::npos : kScale.find(text.front());
    // Whatever does not begin with a note's letter, or is a single character, is read as hertz.
    if (letter == std::string_view::npos) return parseWithin(text, 10, 20000, place);
    // Only the second character is looked at, so in "bb2" the first b is the note and the second
    // the flat.
    const int accidental = text[1] == '#' ? 1 : text[1] == 'b' ? -1 : 0;
    const double octave = parseWithin(text.substr(accidental == 0 ? 1 : 2), 0, 9, place);
    // "a4" is 57 semitones above c0, which leaves an exponent of 0 and 440 Hz. "c#5" is 5 * 12 + 0
    // + 1 - 57 = 4 semitones higher, about 554.4 Hz.
    return 440 * std::exp2((octave * 12 + static_cast<int>(letter) + accidental - kConcertA) / 12);
}

// "c4+e4>g4:2" lasts 2 steps and has two pitches: one stays on c4, the other goes from e4 to g4.
// Without a colon the note keeps its default length.
Note parseNote(const std::string& word, const Place& place) {
    const auto colon = word.find(':');
    Note note;
    if (colon != std::string::npos) note.steps = parseWithin(word.substr(colon + 1), 0.001, 1000, place);
    const std::string pitches = word.substr(0, colon);
    // A rest: it has a length but no pitches.
    if (pitches == ".") return note;
    for (const std::string& pitch : split(pitches, "+")) {
        const auto arrow = pitch.find('>');
        // Without an arrow, `arrow + 1` wraps round to 0, so both ends are read from the whole
        // word and the pitch stays level.
        note.pitches.push_back({parsePitch(pitch.substr(0, arrow), place), parsePitch(pitch.substr(arrow + 1), place)});
    }
    return note;
}

std::vector<Note> parseNotes(const std::string& text, const Place& place) {
    std::vector<Note> notes;
    // A stack of the indices at which the open groups begin, so groups can be nested.
    std::vector<std::size_t> groupStarts;
    // The padding makes "(c4 d4)x2" fall into "(", "c4", "d4" and ")x2", so the count stays
    // attached to its bracket.
    for (const std::string& word : words(replaceAll(replaceAll(text, "(", " ( "), ")", " )"))) {
        if (word == "(") {
            groupStarts.push_back(notes.size());
        } else if (word.starts_with(")x") && !groupStarts.empty()) {
            // Copied, since inserting into `notes` would invalidate iterators into it.
            const std::vector<Note> group(notes.begin() + static_cast<std::ptrdiff_t>(groupStarts.back()), notes.end());
            groupStarts.pop_back();
            // The group already stands there once, so "x3" appends it twice. The loop stops as
            // soon as there are too many notes, and the check at the end then reports it.
            for (int again = parseInteger(word.substr(2), place) - 1; again > 0 && notes.size() <= kMaxNotes; --again) {
                notes.insert(notes.end(), group.begin(), group.end());
            }
        } else if (word != "|") {
            notes.push_back(parseNote(word, place));
        }
    }
    if (!groupStarts.empty()) failAt(place, "a \"(\" lacks its \")x2\"");
    if (notes.empty() || notes.size() > kMaxNotes) failAt(place, "a track has from 1 to {} notes", kMaxNotes);
    return notes;
}

/// The lines of a sound, each joined with those that are indented further below it.
std::vector<Line> trackLines(const Block& block) {
    std::vector<Line> lines;
    for (const Line& line : block.body) {
        // The joined line keeps the indent of its first part, so lines indented by 2, 4, 6 and 2
        // make two tracks: the first three together, then the last.
        if (lines.empty() || line.indent <= lines.back().indent) {
            lines.push_back(line);
        } else {
            lines.back().text += ' ' + line.text;
        }
    }
    return lines;
}

/// The instruments, effects and music of all scores.
class Scores {
public:
    void add(Block block) {
        const std::vector<std::string> head = words(block.head.text);
        // The place and the words are copied, because the block is moved away before the last
        // message needs them.
        const Place place = block.head.place;
        if (head.size() < 2 || (head[0] != "instrument" && head[0] != "effect" && head[0] != "music")) {
            failAt(place, "expected \"instrument\", \"effect\" or \"music\", and a name");
        }
        const auto [entry, isNew] = blocks_.emplace(Key{head[0], head[1]}, std::move(block));
        if (!isNew) failAt(place, "there is already {} {} at {}", head[0], head[1], entry->second.head.place.text());
    }

    void write(Pack& pack) {
        for (const auto& [key, block] : blocks_) {
            const auto& [kind, name] = key;
            if (kind == "instrument") {
                instrument(name, block.head.place, 0); // so that a fault shows before anything plays it
                continue;
            }
            // Starts the recipe anew for each sound; otherwise it would also hold the text of
            // blocks read before.
            recipe_.clear();
            const Piece piece = sound(key, block.head.place, 0);
            // 600 beats at a tempo of 120 last 300 seconds, which is just allowed.
            if (piece.beats() * 60 / piece.tempo > kMaxSeconds) failAt(block.head.place, "{} is too long", name);
            const std::string path = fmt::format("res/sound/{}/{}.ogg", piece.loops ? "bgm" : "sfx", name);
            pack.make({block.head.place, {path}, recipe_, [path, piece] {
                           return std::vector<Product>{{path, encodeVorbis(synthesise(piece))}};
                       }});
        }
    }

private:
    using Key = std::pair<std::string, std::string>;

    /// "kind name [< parent] option..."
    struct Head {
        std::string parent;
        std::vector<Option> options;

        explicit Head(const std::string& text) {
            const std::vector<std::string> parts = words(text);
            const bool inherits = parts.size() >= 4 && parts[2] == "<";
            if (inherits) parent = parts[3];
            // Takes for granted the kind and the name, which add() has checked. Every further word
            // must be an option.
            for (const std::string& word : std::span(parts).subspan(inherits ? 4 : 2))
                options.push_back(parseOption(word));
        }
    };

    // Each block that a sound draws on is fetched through here, so its recipe changes when a
    // parent or an instrument does. The depth grows with each parent, which ends a circle of
    // blocks that derive from one another.
    const Block& use(const Key& key, const Place& user, int depth) {
        const auto found = blocks_.find(key);
        if (found == blocks_.end()) failAt(user, "there is no {} {}", key.first, key.second);
        if (depth > kMaxDerivation) failAt(user, "{} derives from itself", key.second);
        recipe_ += found->second.joined() + '\n';
        return found->second;
    }

    Voice instrument(const std::string& name, const Place& user, int depth) {
        const Block& block = use({"instrument", name}, user, depth);
        // All lines of an instrument are options, so the whole block is read as a head. For a
        // sound only the first line is, as the others are tracks.
        const Head head(block.joined());
        // The parent's voice comes complete with its own options, and those below then overwrite
        // single values in it.
        Voice voice = head.parent.empty() ? Voice{} : instrument(head.parent, block.head.place, depth + 1);
        for (const Option& option : head.options) applyOption(voice, option, block.head.place);
        return voice;
    }

    Track track(const Line& line) {
        const auto colon = line.text.find(':');
        const std::vector<std::string> head = words(line.text.substr(0, colon));
        if (colon == std::string::npos || head.empty()) failAt(line.place, "expected \"instrument options: notes\"");
        Voice voice = instrument(head.front(), line.place, 0);
        // Set aside so that a volume on the track's line scales the instrument's instead of
        // replacing it: 0.5 in the instrument and 2 on the line give 1. The other options do
        // replace.
        const double ownVolume = std::exchange(voice.volume, 1);
        for (const std::string& word : std::span(head).subspan(1)) applyOption(voice, parseOption(word), line.place);
        voice.volume *= ownVolume;
        return {voice, parseNotes(line.text.substr(colon + 1), line.place)};
    }

    Piece sound(const Key& key, const Place& user, int depth) {
        const Block& block = use(key, user, depth);
        const Place& place = block.head.place;
        const Head head(block.head.text);
        // The parent must be of the same kind, so `loops` stays right for the derived piece.
        Piece piece = head.parent.empty() ? Piece{.loops = key.first == "music"}
                                          : sound({key.first, head.parent}, place, depth + 1);
        for (const Option& option : head.options) applySetting(piece, kPieceSettings, option, place);
        // Tracks are added after those of the parent, which all remain. A derived sound may
        // therefore have none of its own.
        for (const Line& line : trackLines(block)) piece.tracks.push_back(track(line));
        if (piece.tracks.empty()) failAt(place, "{} has no tracks", key.second);
        if (piece.loops) checkLengths(piece, place);
        return piece;
    }

    static void checkLengths(const Piece& piece, const Place& place) {
        constexpr double kSlack = 1e-3; // a third of a beat is written 0.3333
        for (std::size_t index = 0; index < piece.tracks.size(); ++index) {
            const double beats = piece.tracks[index].beats();
            // remainder() measures the distance to the nearest multiple, on either side. In 16
            // beats, a track of 1.0001 is off by only 0.0016 and passes the limit of 0.016, while
            // a track of 5 is off by 1 and fails.
            if (std::abs(std::remainder(piece.beats(), beats)) <= kSlack * piece.beats()) continue;
            // The number counts inherited tracks too, as they come first.
            failAt(place, "track {} has {:g} beats, which do not divide the longest's {:g}", index + 1, beats,
                   piece.beats());
        }
    }

    std::map<Key, Block> blocks_;
    /// The text of all that the sound being read has used.
    std::string recipe_;
};

}

void buildSounds(Pack& pack) {
    Scores scores;
    for (const SourceFile& file : pack.sources("*/sounds/*.score")) {
        for (Block& block : file.blocks()) scores.add(std::move(block));
    }
    // Runs only once all files are in, since a block may refer to one in a later file.
    scores.write(pack);
}

}
