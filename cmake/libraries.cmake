# The system libraries, by who may use them. Their packages are listed in packages.txt.
# Asio, GLM, utfcpp, CLI11 and backward-cpp are headers only and need no line.

find_package(PkgConfig REQUIRED)

# Makes the target PkgConfig::<name>. The packages' own -D flags only repeat defaults, and would clash with the
# precompiled headers.
function(torchway_find name)
    pkg_check_modules(${name} REQUIRED IMPORTED_TARGET ${ARGN})
    set_property(TARGET PkgConfig::${name} PROPERTY INTERFACE_COMPILE_OPTIONS "")
endfunction()

torchway_find(fmt fmt)
torchway_find(base_libraries simdjson zlib libcrypto libdw)
torchway_find(engine_libraries
    sdl2 SDL2_image SDL2_ttf SDL2_mixer glesv2 pugixml libcurl lua5.4-c++ libsecret-1)
torchway_find(pack_libraries sdl2 SDL2_image SDL2_ttf pugixml lua5.4-c++ vorbisenc vorbis ogg)
torchway_find(standin_libraries libmicrohttpd libcrypto)
torchway_find(test_libraries gtest gmock)
torchway_find(bench_libraries benchmark sdl2 glesv2)
