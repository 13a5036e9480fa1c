#include "view/probup/frame_probup.h"

#include "base/not_built.h"

void FRAME_probup::createOnFlag(UILayout&, const std::string&, const std::string&, const std::vector<int>&) {
    NOT_BUILT("FRAME_probup::createOnFlag");
}
