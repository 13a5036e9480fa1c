#pragma once

#include "runtime/notify.h"
#include "ui/ui_layout.h"

/// The base of every screen, pop-up and widget. docs/content.md shows how one is written.
///
/// The constructor names the layout and keeps the arguments. `make` then builds the layout and calls `init`.
class UI_base : public UILayout {
public:
    using UILayout::UILayout;

    /// `function` as a callback that runs at most once, and not at all after the screen has closed. For the replies
    /// of requests: `InfoHero::setAffix(id, safeFunc([this] { closeSelf(); }))`.
    template <class Function>
    auto safeFunc(Function function) {
        return notify::safeFunc(this, std::move(function));
    }

    /// Listens to the named event of `target` until the screen is cleaned up. Returns the registration's id.
    HandlerId safeListen(const Ref<EventTarget>& target, const std::string& eventName,
                         Callback<void(const TargetEvent&)> listener);

    /// The component is touchable exactly while no tag disables it.
    static void setTouchDisableTag(const Ref<UIComponent>& node, const std::string& tag, bool enabled);

    /// Named per-frame tasks for a plain node, as long as it lives; the caller keeps the result to change them. A
    /// layout has tasks of its own and gets itself back, which it must not keep: that would keep it alive for ever.
    static Ref<FrameTasks> extendEnterFrame(const Ref<engine::Node>& node);

    /// Closes this pop-up and all that were opened above it.
    void closeSelf(Callback<void()> callback = {});

    /// The pop-up stack calls these when the screen becomes its top, and when another covers it.
    virtual void popActive() {}
    virtual void popDeactive() {}

    /// The back key closes neither this pop-up nor any below it.
    bool noCloseByKey = false;

protected:
    void setUp() override;

    /// Calls `initUI`, `refresh` and `subscribe`.
    virtual void init();
    /// Wires the buttons and makes the lists.
    virtual void initUI() {}
    /// Shows what the models hold now. It may be called any number of times.
    virtual void refresh() {}
    /// Listens to data changes and events, for as long as the screen lives.
    virtual void subscribe() {}

    /// Makes the layout's backdrop invisible and touchable, so that a tap beside the panel does not close the pop-up.
    Ref<UIComponent> coverScreen(const std::string& tag = "mask");
    /// Wires the button to `closeSelf`.
    Ref<UIComponent> closeButton(const std::string& tag = "close_pb");
};
