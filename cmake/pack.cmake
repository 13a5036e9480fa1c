# The pack builder, and the pack that it makes from content/.

torchway_library(pack_steps HOT FOLDERS tools/pack)
target_link_libraries(pack_steps PUBLIC base PRIVATE record_tools PkgConfig::pack_libraries)

# Only the few engine files that it needs, so that a change to the engine does not hold up the pack.
torchway_program(torchway_pack HOT SOURCES
    tools/pack/main.cpp src/engine/files.cpp src/engine/geometry.cpp src/engine/image.cpp src/engine/image_codec.cpp)
target_link_libraries(torchway_pack PRIVATE pack_steps PkgConfig::pack_libraries)

# It runs at every build, and finds out by itself what is to be done.
add_custom_target(pack ALL
    COMMAND torchway_pack --content ${PROJECT_SOURCE_DIR}/content --output ${PROJECT_BINARY_DIR}/pack
                          --code ${PROJECT_SOURCE_DIR}/tools/pack
    COMMENT "Building the pack" VERBATIM)
