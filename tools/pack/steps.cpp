/*
 * Lists the build's steps as plain functions that share one Pack and run from top to bottom.
 */
#include "tools/pack/steps.h"

#include "tools/pack/dramas/dramas.h"
#include "tools/pack/files/files.h"
#include "tools/pack/layouts/layouts.h"
#include "tools/pack/maps/maps.h"
#include "tools/pack/models/models.h"
#include "tools/pack/pictures/picture_list.h"
#include "tools/pack/sheets/sheets.h"
#include "tools/pack/sounds/score.h"
#include "tools/pack/texts/texts.h"

namespace pack {

std::span<const Step> steps() {
    // Static, because the returned span only points to it. readTexts comes before the other
    // readers, since a Chinese text without its own English is looked up among those already
    // added.
    static constexpr Step kSteps[] = {
        {"texts", readTexts},
        {"sheets", readSheets},
        {"pictures", buildPictures},
        {"layouts", buildLayouts},
        {"models", buildModels},
        {"maps", buildMaps},
        {"dramas", buildDramas},
        {"sounds", buildSounds},
        {"files", copyFiles},
        {"files", writeSchemas},

        // These sum up what the steps above have gathered.
        {"sheets", writeSheets},
        {"texts", writeTexts},
        {"pictures", writePictureBoxes},
        {"files", writeFileList},
    };
    return kSteps;
}

}
