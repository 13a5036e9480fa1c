#pragma once

#include "base/ref.h"
#include "engine/geometry.h"
#include "runtime/row.h"
#include "ui/ui_base.h"

class List;

/// The codex hub: a button for the monster and fish codices and for each of the five collections, with the counts and
/// new marks of the collections.
class FRAME_manual final : public UI_base {
public:
    static void open();
    /// The monster codex's new entries; the collections' new entries are not counted here.
    static int countRedot();

    FRAME_manual() : UI_base("frame_manual", BIG_TYPE::POP) {}

private:
    void initUI() override;
    void refresh() override;
    void subscribe() override;
};

/// What the five collection screens share: a grid of every entry, owned ones in colour and the rest as silhouettes,
/// the type's bonuses and the team score that it adds. Built once when it opens.
class ManualCollection : public UI_base {
public:
    ManualCollection(std::string layout, int type) : UI_base(std::move(layout), BIG_TYPE::POP), type_(type) {}

protected:
    void initUI() override;
    /// The first grid, and for the special heroes and pets the grid of their link sets.
    virtual Ref<List> makeGrid(const std::string& flag) = 0;
    virtual Ref<List> makeLinkGrid(const std::string& /*flag*/) { return nullptr; }

    int type_;

private:
    void selectTab(int index);

    Ref<List> grid_;
    Ref<List> linkGrid_;
};

class FRAME_manual_sp final : public ManualCollection {
public:
    static void open();
    FRAME_manual_sp();

private:
    Ref<List> makeGrid(const std::string& flag) override;
    Ref<List> makeLinkGrid(const std::string& flag) override;
};

class FRAME_manual_pet final : public ManualCollection {
public:
    static void open();
    FRAME_manual_pet();

private:
    Ref<List> makeGrid(const std::string& flag) override;
    Ref<List> makeLinkGrid(const std::string& flag) override;
};

/// Weapons; its layout also serves the avatars and artifacts, each with its own title.
class FRAME_manual_equip final : public ManualCollection {
public:
    static void open(int type);
    explicit FRAME_manual_equip(int type);

private:
    Ref<List> makeGrid(const std::string& flag) override;
};

class FRAME_manual_avatar final : public ManualCollection {
public:
    static void open();
    FRAME_manual_avatar();

private:
    Ref<List> makeGrid(const std::string& flag) override;
};

class FRAME_manual_artifact final : public ManualCollection {
public:
    static void open();
    FRAME_manual_artifact();

private:
    Ref<List> makeGrid(const std::string& flag) override;
};

/// The card of one entry: its picture, name and own bonuses, beside the tapped cell.
class FRAME_manual_mini final : public UI_base {
public:
    /// `rect` is on the screen, its corner at the tapped point; `row` is the entry's row, for pets any of the species.
    static void open(const engine::Rect& rect, int type, const Row& row);

    FRAME_manual_mini(const engine::Rect& rect, int type, Row row)
        : UI_base("frame_manual_mini", BIG_TYPE::POP), rect_(rect), type_(type), row_(std::move(row)) {}

private:
    void initUI() override;
    void place();

    engine::Rect rect_;
    int type_;
    Row row_;
};
