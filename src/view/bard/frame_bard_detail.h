#pragma once

#include "model/bard/info_bard.h"
#include "ui/ui_base.h"

/// A story of the bard in full. With a record, who liked it and a button to like it too, which adds the like to the
/// record itself, so that the strip shows it liked when it opens the story again.
class FRAME_bard_detail final : public UI_base {
public:
    /// `text` is markup; `record` is absent for a generic story.
    static void open(const std::string& text, const InfoBard::StoryRef& record);

    FRAME_bard_detail(std::string text, InfoBard::StoryRef record);

private:
    void initUI() override;
    void refresh() override;

    /// Ends the window below the story, where a story without a record has no likes, and keeps it centred.
    void fitToStory();
    void like();
    void showLikes();

    const std::string text_;
    const InfoBard::StoryRef record_;
    bool mayLike_ = false;
};
