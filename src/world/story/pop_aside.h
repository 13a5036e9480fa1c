#pragma once

#include "runtime/row.h"
#include "ui/ui_base.h"

/// The narration box: the pages of a row of "aside", typed over a shade or a picture. Each call makes a new box.
class POP_aside : public UI_base {
public:
    /// Sets the pop lock "POP_aside", which only `close` releases.
    static void open(const TextId& id, Callback<void()> onComplete = {});
    /// Shows `text` as the row "sample" says, with those of its columns replaced that `params` names. Sets no lock.
    static void openText(const std::string& text, const NamedCells& params = {}, Callback<void()> onComplete = {});
    /// Removes the newest box, without its callback.
    static void close();
    static Ref<POP_aside> getInstance();
    static bool isOpening();

    POP_aside(Row data, Callback<void()> onComplete);

private:
    static void present(const Row& data, Callback<void()> onComplete);

    void initUI() override;
    void showData();
    void showBackground();
    void next();
    void setText(const std::string& page);
    /// Moves the page's lines and its marker up or down off the faces of the party in sight, where they lie over one.
    void keepOffTheFaces(const RichText& text);
    void onTap(const RichText& text);
    void showArrow();
    void fadeOut(const RichText& text);
    bool isOnStrip() const;
    Ref<UIComponent> arrow() const;
    double fadeTime() const;

    Row data_;
    Callback<void()> onComplete_;
    std::vector<std::string> asides_;
    std::size_t asideIndex_ = 0;
    Ref<engine::Node> background_;
    /// The action that shows the marker; 0 once the page is finished.
    int overSequence_ = 0;
};
