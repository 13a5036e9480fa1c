#pragma once

#include "ui/ui_base.h"

#include <vector>

class LIST_home_visitor;
class LIST_manager_device;
class LIST_manager_land;
namespace proto {
struct homeVisitor;
}

/// The owner's settings of the home: its map among the deeds held, its stations with their levels (each a jump into
/// the furniture editor), and whether others may visit.
class FRAME_home_manager final : public UI_base {
public:
    static void open();

    FRAME_home_manager() : UI_base("frame_home_manager", BIG_TYPE::POP) {}

private:
    void initUI() override;
    void refresh() override;
    void showPublic();
    void editDevice(int item_id);

    Ref<LIST_manager_land> lands_;
    Ref<LIST_manager_device> devices_;
};

/// Who called at the shown home, newest first; a row leads to the caller's card.
class FRAME_home_visitor final : public UI_base {
public:
    static void open(const std::vector<proto::homeVisitor>& visitors);

    explicit FRAME_home_visitor(std::vector<proto::homeVisitor> visitors);

private:
    void initUI() override;

    std::vector<proto::homeVisitor> visitors_;
    Ref<LIST_home_visitor> list_;
};
