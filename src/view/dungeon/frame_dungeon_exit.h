#pragma once

#include "model/dungeon/dungeon_lifecycle.h"
#include "ui/ui_base.h"

/// What the pop-ups that lead home share: the offers of the return stone and of the moon key.
class WayHomePopUp : public UI_base {
public:
    enum class OPEN_TYPE { SAFE = 1, TP = 2, MOON = 3 };

    /// Ends the run in that way and shows its result. A lossy return is asked for first.
    static void exitWithResult(InfoDungeon::ExitKind kind);

protected:
    WayHomePopUp(std::string layout, OPEN_TYPE openType)
        : UI_base(std::move(layout), BIG_TYPE::POP), openType(openType) {}

    void initOffer(Callback<void()> onMoon);
    void refresh() override;
    void subscribe() override;

    const OPEN_TYPE openType;
};

/// The question behind the exit buttons of the map's HUD. It does not close itself.
class FRAME_dungeon_exit final : public WayHomePopUp {
public:
    /// `msg` is a source text, and may carry markup.
    static void open(OPEN_TYPE openType, const std::string& msg, Callback<void()> onReturn,
                     Callback<void()> onMoon = {});

    explicit FRAME_dungeon_exit(OPEN_TYPE openType);
};

/// The party has fallen: a retry, or a way home.
class FRAME_battle_lose final : public WayHomePopUp {
public:
    /// `onComplete` runs before a retry or an exit is sent.
    static void open(Callback<void()> onComplete = {});

    FRAME_battle_lose(OPEN_TYPE openType, Callback<void()> onComplete);

private:
    void initUI() override;
    void leave(InfoDungeon::ExitKind kind);

    const Callback<void()> onComplete_;
};

/// The same in a stage that several players share, where the fallen may watch on.
class FRAME_lose_online final : public UI_base {
public:
    static void open(Callback<void()> onComplete = {});

    explicit FRAME_lose_online(Callback<void()> onComplete);

private:
    void initUI() override;

    const Callback<void()> onComplete_;
};
