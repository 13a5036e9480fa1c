#pragma once

#include "ui/ui_base.h"

class LIST_home_dj;
class LIST_home_dj_order;
class LIST_home_dj_other;
class LIST_home_dj_stone;
class Npc;

/// The owner's playlist of the home: songs from those held, in an order, played in turn or shuffled. It is saved when
/// the screen closes, if anything changed.
class FRAME_home_dj final : public UI_base {
public:
    static void open(const Ref<Npc>& unit);

    explicit FRAME_home_dj(Ref<Npc> unit);

private:
    void initUI() override;
    void refresh() override;
    void focus();
    void restore();

    void add(int song);
    void removeAt(int index);
    void move(int index, int by);

    Ref<Npc> unit_;
    bool changed_ = false;
    Ref<LIST_home_dj_order> order_;
    Ref<LIST_home_dj> list_;
    Ref<LIST_home_dj_stone> stock_;
};

/// The host's playlist, as a visitor sees it.
class FRAME_home_dj_other final : public UI_base {
public:
    static void open(const Ref<Npc>& unit);

    explicit FRAME_home_dj_other(Ref<Npc> unit);

private:
    void initUI() override;
    void refresh() override;

    Ref<Npc> unit_;
    Ref<LIST_home_dj_other> list_;
};
