#pragma once

namespace pack {

class Pack;

/// Makes the frame models, skeletal sets and frame animations that content/<feature>/models/*.models describe.
void buildModels(Pack& pack);

}
