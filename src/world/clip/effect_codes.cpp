// The codes of effect strings.
#include "base/error.h"
#include "runtime/geom_plane.h"
#include "runtime/global.h"
#include "runtime/log.h"
#include "runtime/random.h"
#include "runtime/sound.h"
#include "ui/pop_mask.h"
#include "world/clip/arc_effect.h"
#include "world/clip/effect_string.h"
#include "world/clip/unit_effect.h"
#include "world/map/map.h"
#include "world/map/map_effect.h"
#include "world/map/map_frame_manager.h"
#include "world/unit/unit.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

using engine::Ease;

/// One entry, with all that its string was cast with.
struct Cast {
    // A delayed entry keeps its Cast by value, and this reference keeps the UnitEffect alive until
    // it runs.
    Ref<UnitEffect> on;
    /// Its parameters, as written and split; they are parsed once and kept for good (`parsedOnce`).
    const std::string& text;
    const Parameters& p;
    Anchor target;
    UnitEffect::Done callback;
    double angle = 0;
    Anchor caster;

    /// A parameter that the code's row requires.
    double at(int position) const { return p.number(position).value(); }
    // Like at, this is for positions listed in the row's required: runEntry has checked those, and
    // value() throws on an absent number.
    int frameAt(int position) const { return p.integer(position).value(); }
};

/// Without it, the entry does nothing.
enum class Needs { Nothing, Target, Body };

struct Code {
    std::string_view name;
    Needs needs;
    /// The positions of the parameters that must be numbers.
    std::vector<int> required;
    // Called only once the required numbers are there and the need is met, so it may read both
    // unchecked, as meteor does with its target's position.
    void (*run)(const Cast& cast);
};

double missileSpeed(const Parameters& p) {
    // Zero, negative and missing speeds all take the default, so a written 0 never reaches the
    // division in getMissleTime. The flight and its predicted time both ask here and must go on
    // agreeing.
    const double speed = p.number(2, 0);
    return speed > 0 ? speed : MissileOptions{}.speed;
}

void missle(const Cast& c) {
    // Parameters 6 and 7 have no default, so a missing one stays distinct from a written 0.
    c.on->missle(c.callback, c.caster, c.target, c.p.text(1),
                 {.speed = missileSpeed(c.p),
                  .topZ = c.p.number(3, 0),
                  .flow = c.p.number(4, 0),
                  .finalZ = c.p.number(5, 0),
                  .startZ = c.p.number(6),
                  .customTopZ = c.p.number(7)});
}

void lightning(const Cast& c) {
    c.on->lightning(c.callback, c.caster, c.target,
                    {.solidAnim = c.p.text(1),
                     .shadeAnim = c.p.text(2),
                     .num = c.frameAt(3),
                     .time = c.at(4),
                     .shakeTime = c.p.number(5),
                     .sectionLen = c.p.number(6, 100)});
}

void floatAbout(const Cast& c) {
    c.on->floatStart(c.p.integer(1, 0), c.at(2), c.at(3), c.p.number(4), c.p.number(5, 5));
}

void fall(const Cast& c) {
    c.on->fall(c.p.number(1, 100), c.p.number(2, 1000), c.p.easing(3, Ease::InQuad));
}

void zmove(const Cast& c) {
    c.on->zmove(c.at(1), c.at(2), c.p.easing(3));
}

void arc(const Cast& c) {
    // Hands on the unsplit text, because ArcEffect takes the whole parameter string.
    make<ArcEffect>(c.on->map(), c.target, c.angle, c.text)->start();
}

void meteor(const Cast& c) {
    MeteorEffect(c.on->map(), *c.target.position(), c.p.text(1), c.p.number(2, 300), c.p.number(3, 0),
                 c.p.number(4, 30))
        .start();
}

void effect(const Cast& c) {
    // A target that is itself an EffectHolder receives the effect; with any other target, or none,
    // it goes to the UnitEffect that casts the string.
    if (const auto holder = c.target.clip().as<EffectHolder>()) {
        // One that is attached lies on no tile: it only shows.
        if (Map::isDrawn) holder->addEffect(c.p.text(1));
    } else {
        c.on->addEffect(c.p.text(1));
    }
}

void sfx(const Cast& c) {
    if (!Map::isDrawn) return;
    // Each parameter names a sound and one is drawn at random, so three names give an index from 1
    // to 3.
    Sound::playSound(c.p.text(Unseeded::nextInt(1, c.p.count())));
}

void quake(const Cast& c) {
    MapEffect::quake({c.p.number(1, 8), c.p.number(2, 0.8), c.p.number(3, 0), c.p.number(4, 0.75)});
}

void shock(const Cast& c) {
    MapEffect::shock(c.on->tag(), c.target.position(),
                     {c.p.number(1, 150), c.p.number(2, 96), c.p.number(3, 10), c.p.number(4, 10)});
}

void offset(const Cast& c) {
    c.on->offset(c.p.number(1), c.p.number(2), c.at(3), c.p.easing(4));
}

void effectScale(const Cast& c) {
    c.on->effectScale(c.p.text(1), c.at(2), c.at(3), c.p.easing(4));
}

void whirlwind(const Cast& c) {
    c.on->whirlwind(c.p.text(1, "attack"), c.p.number(2, 10), c.p.integer(3, 3), c.p.integer(4, 5),
                    c.p.number(5, 0.3927));
}

void afterimage(const Cast& c) {
    c.on->afterimage(c.p.number(1, 3), c.p.number(2, 150), c.p.number(3, 30));
}

void action(const Cast& c) {
    // Without a count, or with 0, the action is simply set. With 2 it plays twice and then changes
    // to the third parameter, or to "idle". The name is copied into the callback, which may run
    // after this cast has gone.
    const int times = c.p.integer(2, 0);
    if (times == 0) return c.on->unit()->setAction(c.p.text(1));
    c.on->unit()->setAction(c.p.text(1), times, [next = c.p.text(3, "idle")](Clip& unit) { unit.setAction(next); });
}

void partAction(const Cast& c) {
    c.on->partAction(c.p.text(1), c.frameAt(2), c.frameAt(3), c.p.number(4));
}

void loopAction(const Cast& c) {
    c.on->loopAction(c.p.text(1), c.frameAt(2), c.p.integer(3), c.p.number(4));
}

void freezeAction(const Cast& c) {
    c.on->freezeAction(c.p.text(1), c.frameAt(2), c.p.integer(3), c.p.number(4));
}

void whiteout(const Cast&) {
    POP_mask::open(60, 255, {.color = "255,255,255"});
}

void say(const Cast& c) {
    // The Body check promises a clip, not a Unit; another kind of clip says nothing.
    if (const auto unit = c.on->unit().as<Unit>()) unit->say(c.p.text(1), c.p.number(2, 0));
}

// Keeps "hitstop" and "bullet" known codes, so that runEntry passes them without a warning.
void ignore(const Cast&) {}

using enum Needs;

// runEntry takes the first row with the name, so names must be unique. A row must list in required
// each position that its function reads through at or frameAt; "zmove" and "z" share one function
// and so list the same two.
const Code kCodes[] = {
    {"missle", Target, {}, missle},
    {"lightning", Target, {3, 4}, lightning},
    {"float", Body, {2, 3}, floatAbout},
    {"floatStop", Body, {}, [](const Cast& c) { c.on->floatStop(); }},
    {"fall", Body, {}, fall},
    {"zmove", Body, {1, 2}, zmove},
    {"z", Body, {1, 2}, zmove},
    {"updown", Body, {}, [](const Cast& c) { c.on->updown(c.p.number(1, 20), c.p.number(2, 40)); }},
    {"arc", Target, {}, arc},
    {"meteor", Target, {}, meteor},
    {"effect", Nothing, {}, effect},
    {"effect_pos", Target, {}, [](const Cast& c) { c.on->addEffect(c.p.text(1), c.target); }},
    {"sfx", Nothing, {}, sfx},
    {"quake", Nothing, {}, quake},
    {"freeze", Nothing, {}, [](const Cast& c) { MapEffect::freezeTime(c.on->tag(), c.p.number(1, 2)); }},
    {"shock", Target, {}, shock},
    {"fadeto", Body, {1, 2}, [](const Cast& c) { c.on->fadeTo(c.at(1), c.at(2), c.p.easing(3)); }},
    {"darkto", Body, {1, 2}, [](const Cast& c) { c.on->darkTo(c.at(1), c.at(2), c.p.easing(3)); }},
    {"scale", Body, {1}, [](const Cast& c) { c.on->scale(c.at(1), c.p.number(2, 0), c.p.easing(3)); }},
    {"offset", Body, {3}, offset},
    {"effect_scale", Body, {2, 3}, effectScale},
    {"shake", Body, {}, [](const Cast& c) { c.on->shake(c.p.number(1, 10), c.p.number(2, 0)); }},
    {"stopShake", Body, {}, [](const Cast& c) { c.on->stopShake(); }},
    {"whirlwind", Body, {}, whirlwind},
    {"afterimage", Body, {}, afterimage},
    {"stopAfterimage", Body, {}, [](const Cast& c) { c.on->stopAfterimage(); }},
    {"backward", Body, {}, [](const Cast& c) { c.on->setBackward(true); }},
    {"stopBackward", Body, {}, [](const Cast& c) { c.on->setBackward(false); }},
    {"countdown", Body, {1}, [](const Cast& c) { c.on->countdown(c.at(1)); }},
    {"stopCountdown", Body, {}, [](const Cast& c) { c.on->stopCountdown(); }},
    {"muscle", Body, {}, [](const Cast& c) { c.on->muscle(c.p.number(1, 1.5), c.p.number(2, 150)); }},
    {"action", Body, {}, action},
    {"partaction", Body, {2, 3}, partAction},
    {"loopaction", Body, {2}, loopAction},
    {"stopLoopaction", Body, {}, [](const Cast& c) { c.on->loopActionStop(); }},
    {"freezeaction", Body, {2}, freezeAction},
    {"stopFreezeaction", Body, {}, [](const Cast& c) { c.on->freezeActionStop(); }},
    {"whiteout", Nothing, {}, whiteout},
    {"say", Body, {}, say},
    {"hitstop", Nothing, {}, ignore},
    {"bullet", Nothing, {}, ignore},
};

/// An entry that fails, as for a missing model, is reported and does not keep the others from running.
/// An entry of an effect string, with its parameters split.
struct ParsedEntry {
    // Both forms are kept, since arc needs the text as written.
    EffectEntry entry;
    Parameters parameters;
};

/// The texts of effect strings come from cells and settings, so they are few: each is parsed once and kept. What is
/// kept is never taken out, so that a cast that waits may hold on to its parameters.
const std::vector<ParsedEntry>& parsedOnce(const std::string& effectStr) {
    // An unordered_map does not move its elements when it grows, so references into it stay valid
    // while further strings are added.
    static std::unordered_map<std::string, std::vector<ParsedEntry>> parsed;
    if (const auto found = parsed.find(effectStr); found != parsed.end()) return found->second;
    std::vector<ParsedEntry> entries;
    for (EffectEntry& entry : parseEffectString(effectStr)) {
        Parameters parameters(entry.parameters);
        entries.push_back({std::move(entry), std::move(parameters)});
    }
    return parsed.emplace(effectStr, std::move(entries)).first->second;
}

// Looks the code up, then checks its numbers and then its need. An unknown code or a lacking
// number is logged; a missing target or unit just skips the entry silently.
void runEntry(const std::string& name, const Cast& cast, const std::string& effectStr) {
    const Code* code = std::ranges::find(kCodes, name, &Code::name);
    if (code == std::end(kCodes)) return Log::warn("UnitEffect not found {} {}", name, effectStr);
    for (const int position : code->required) {
        if (!cast.p.number(position)) return Log::warn("UnitEffect {} lacks number {}: {}", name, position, effectStr);
    }
    // Tested when the entry runs, not when it was cast, so a delayed one notices that its target
    // or unit has gone meanwhile.
    if ((code->needs == Target && !cast.target.position()) || (code->needs == Body && !cast.on->unit())) return;
    protect([&] { code->run(cast); });
}

}

// Runs the entries without a delay at once, in the order of the string, and hands the others to a
// timer. Only "missle" and "lightning" use the callback; a string without either never calls it,
// and one with both gives it to each.
void UnitEffect::castEffect(const std::string& effectStr, const Anchor& target, const Done& callback, double angle,
                            const Anchor& caster) {
    // With effects switched off, a cast that has a callback still goes ahead, because its caller
    // may be waiting for it.
    if (global.noEffect && !callback) return;
    for (const auto& [entry, parameters] : parsedOnce(effectStr)) {
        const Cast cast{refOf(this), entry.parameters, parameters, target, callback, angle, caster};
        if (entry.delay == 0) {
            runEntry(entry.code, cast, effectStr);
        } else if (self_.position()) {
            // The timer copies the cast and the string, as the caller's may be gone by then, but
            // refers to the code inside the kept entry, which stays. A delayed entry is dropped if
            // self_ has no position now.
            MapFrameManager::setTimeout([&code = entry.code, cast, effectStr] { runEntry(code, cast, effectStr); },
                                        entry.delay, unit().get());
        }
    }
}

// Gives the whole frames that the first "missle" of the string will fly: 300 pixels at speed 7
// give 42. The entry's own delay is not added, and without a missile or either position the result
// is 0.
int UnitEffect::getMissleTime(const std::string& effectStr, const Anchor& caster, const Anchor& target) {
    const auto entries = parseEffectString(effectStr);
    const auto first = std::ranges::find(entries, "missle", &EffectEntry::code);
    const auto from = caster.position();
    const auto to = target.position();
    if (first == entries.end() || !from || !to) return 0;
    return static_cast<int>(std::floor(GeomPlane::distance(*from, *to) / missileSpeed(Parameters(first->parameters))));
}
