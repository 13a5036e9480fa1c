#pragma once

#include "model/bard/info_bard.h"
#include "ui/ui_base.h"

#include <optional>

namespace proto {
struct chatMsg;
}

/// The one-line strip at the lower edge. By the player's setting it shows the newest chat message, or the stories that
/// the bard tells in the camp.
class FRAME_main_bard final : public UI_base {
public:
    /// That of the map scene, which sets it. Absent until the player has been into the abyss.
    static inline Weak<FRAME_main_bard> main_bard;

    /// `onPopChat` hears true before the chat screen opens, and false when it has closed.
    explicit FRAME_main_bard(Callback<void(bool)> onPopChat = {});

    /// Keeps the strip to the left of `bottomX`, where the bottom bar's slots begin.
    void refreshPosition(std::optional<double> bottomX = {}, double y = 0);
    /// Stands where `other` stands on the screen, as one strip taking the other's place.
    void standWhere(const FRAME_main_bard& other);

    struct Place {
        double x = 0;
        double width = 0;
    };

    Place getX(double bottomX) const;

    /// What a tap does: opens the chat, or the story in full.
    void popDetail(bool storyOnly = false);
    /// Tells that row of "lines_bard".
    void playLines(int rowID);
    void delayRemove();

private:
    enum class StoryKind { SERVER = 1, LOCAL };

    void initUI() override;
    void refresh() override;
    void subscribe() override;

    void fadeBackground(bool shown, double seconds);
    void fitToView();

    // ---- frame_main_bard_chat.cpp
    void showMessage(const proto::chatMsg& message);
    /// While nobody has spoken, the strip says what a tap on it does rather than stand empty.
    void showPrompt();
    /// The new bar's line, as wide as the strip's room for it and in the middle of the bar.
    const UIFlag& fitChatLine();
    void placeChatBar();
    void removeChatBar();

    // ---- Stories
    void startScheduler();
    void updateWait();
    void startNextWait();
    void onServerStory(const InfoBard::StoryRef& story);
    void playLocalStory();
    void playStory(const std::string& text);
    void stopStory();
    void updateLines();
    void addLineBar(const std::string& line);
    void closeStory();

    const Callback<void(bool)> onPopChat_;
    /// The strip as built, before a long row of buttons shortened it.
    struct Whole {
        double x = 0;
        double width = 0;
        double iconX = 0;
        double lineX = 0;
        double lineWidth = 0;
    };
    std::optional<Whole> whole_;
    Ref<UILayout> chatBar_;
    bool isPrompt_ = false;

    std::string storyText_;
    /// Absent for a generic story. The story screen adds a like to it.
    InfoBard::StoryRef storyRecord_;
    std::vector<std::string> lines_;
    size_t linesShown_ = 0;
    std::vector<Ref<UILayout>> lineBars_;
    /// Absent while the next line is due.
    std::optional<double> lineDeadline_;
    int closing_ = 0;

    StoryKind nextKind_ = StoryKind::LOCAL;
    int switchPower_ = 0;
    int wait_ = 0;
    bool requestLocked_ = false;
};
