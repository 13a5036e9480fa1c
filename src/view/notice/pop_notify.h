#pragma once

#include "model/notice/info_notify.h"
#include "runtime/row.h"
#include "ui/ui_base.h"

/// A column in which short notices stack up for a few seconds each. Whoever makes it adds it to the scene.
class POP_notify : public UI_base {
public:
    /// Adds a line to the newest column, active or not.
    static void add(int notice_id, std::optional<int> time, std::vector<std::string> replace = {});

    /// `typeArr` lists the types of the sheet "notify" that it shows.
    POP_notify(const engine::Rect& rect, std::vector<int> typeArr);

    /// Only an active column takes the server's notices. It starts inactive.
    void setActive(bool actived) { actived_ = actived; }
    /// Whether new lines come in at the top.
    void setUpDown(bool upDown) { upDown_ = upDown; }
    void setSpaceY(double spaceY) { spaceY_ = spaceY; }
    void setUIName(std::string uiName) { uiName_ = std::move(uiName); }
    /// Lines that carry over from an earlier column.
    void addItems(const std::vector<InfoNotify::DatedNotice>& items);

private:
    struct Line {
        Ref<UILayout> ui;
        double createTime = 0;
        double stayTime = 0;
        bool removed = false;
    };

    void initUI() override;
    void subscribe() override;
    void addOne(const proto::noticeInfo& data, std::optional<double> customCreateTime = {});
    Ref<UILayout> makeLine(const Row& row, const std::vector<Cell>& texts) const;
    void arrange();

    engine::Rect rect_;
    std::vector<int> typeMap_;
    bool upDown_ = false;
    double spaceY_ = 32;
    std::string uiName_ = "pop_notify_one";
    bool actived_ = false;
    Ref<engine::Node> clip_;
    std::vector<Line> lines_;
};
