#pragma once

#include "ui/list.h"
#include "ui/ui_layout.h"

/// A layout whose pages lie side by side and are flipped by the finger. Each page may have a list, which gets the
/// touches that are not for the pager.
class ScrollPage : public engine::RectClip, public EventTarget {
public:
    struct PageChange {
        int index = 1;
        int count = 1;
    };
    static constexpr Signal<PageChange> kSetPage{"setPage"};
    /// With the point, for a tap on a page without a list.
    static constexpr Signal<engine::Vec2> kTap{"TAP"};

    /// Pages are as wide as the screen unless `pageWidth` is given.
    ScrollPage(const engine::Rect& rect, std::string frameName, int pageTotal = 1,
               std::optional<double> pageWidth = {});

    /// When off, every touch goes to the page's list.
    void setDraggable(bool draggable) { draggable_ = draggable; }

    template <class ListClass>
    Ref<ListClass> addList(int page, const std::string& flagName) {
        auto list = make<ListClass>(frame->flag(flagName).rect());
        adoptList(page, flagName, list);
        return list;
    }

    void setPage(int index, bool animated = true);
    int getPage() const { return pageIndex_; }
    /// Settles on a page after a drag that left the frame at `x`.
    void flip(double x, double speed);
    void setOffset(double x, bool animated = false, double seconds = 0.1, engine::Ease easing = engine::Ease::OutSine);
    double getLegalX(double x) const;
    void stopMove() { frame->stopAllActions(); }

    bool hitTest(engine::Vec2 screen) const override { return rect.contains(toLocal(screen)); }

    const engine::Rect rect;
    const int pageCount;
    const double pageWidth;
    Ref<UILayout> frame;

    /// In hundredths of a second.
    double stdDragTime = 2;
    /// How far the finger moves before it is decided whose touch it is.
    double flipThreshold = 10;
    /// A move this close to the horizontal drags the pages.
    double angleRange = std::numbers::pi / 6;

protected:
    void setUp() override;
    void onExit() override;

private:
    enum class Mode : std::uint8_t { Undecided, Page, List };
    struct Drag {
        Mode mode = Mode::Undecided;
        double frameX = 0;
        engine::Vec2 start;
        DragSpeed speed;
    };

    void adoptList(int page, const std::string& flagName, const Ref<List>& list);
    double xOfPage(int index) const { return rect.x - (index - 1) * pageWidth; }
    bool onTouch(const engine::Touch& touch);
    void decide(engine::Vec2 point);
    void tapPage();
    /// False if the page has no list.
    bool forward(engine::TouchPhase phase, engine::Vec2 point);

    std::string frameName_;
    std::map<int, Ref<List>> pageListMap_;
    int pageIndex_ = 1;
    bool draggable_ = true;
    Drag drag_;
};
