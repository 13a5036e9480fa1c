#pragma once

#include "model/festival/info_festival.h"
#include "ui/list_of.h"

#include <map>
#include <string>

/// The cells of the festival lists, each as high as its campaign picture, whose name and button rise with it.
class FestivalPictureCells {
public:
    /// The cell's height for the picture: its own height and a margin. Each picture is measured once.
    double cellHeight(const std::string& pic);
    /// Puts the picture on "flag_bg", raises the name and "bt_go" with it and writes the name; returns how much higher
    /// than the layout's the picture is.
    double showPicture(UILayout& ui, const std::string& pic, const std::string& name);

private:
    double pictureHeight(const std::string& pic);

    std::map<std::string, double> heights_;
};

/// The festivals, each a cell with its picture, its times and the way to its host.
class LIST_festival final : public ListOf<InfoFestival::FestivalTab> {
public:
    explicit LIST_festival(const engine::Rect& box);

private:
    engine::Size getCellSize(int index) override;
    void onCellInit(UILayout& ui, const InfoFestival::FestivalTab& tab, int index) override;

    FestivalPictureCells cells_;
};

/// The festivals' stages, each a cell with its picture, the rewards left today, the festival's times and the way in.
class LIST_festival_stage final : public ListOf<Row> {
public:
    explicit LIST_festival_stage(const engine::Rect& box);

private:
    engine::Size getCellSize(int index) override;
    void onCellInit(UILayout& ui, const Row& stage, int index) override;
    void showRewardTimes(UILayout& ui, const Row& stage, double extra);

    FestivalPictureCells cells_;
};

namespace FestivalStages {

/// The page of the stage activity that offers the stage, from which it is entered; a toast when none offers it now.
void openPrepare(const Row& stage);

}
