#pragma once

#include "proto/dungeon.h"
#include "ui/ui_base.h"

class LIST_dungeon_result;

/// What a run has brought and lost. Its pieces come from the bag's snapshot, which must be there while it opens.
class FRAME_dungeon_result final : public UI_base {
public:
    enum class OPEN_TYPE {
        EXIT = 1,    ///< The run has just ended; the confirm leaves it.
        VERSION = 2, ///< The server has ended it for a new version.
    };

    static void open(const proto::dungeonResult& rcvData, OPEN_TYPE openType);

    FRAME_dungeon_result(proto::dungeonResult rcvData, OPEN_TYPE openType);

private:
    void initUI() override;
    int widen();
    void reveal();
    void showHeroes();

    const proto::dungeonResult rcvData_;
    const OPEN_TYPE openType_;
    Ref<LIST_dungeon_result> list_;
};
