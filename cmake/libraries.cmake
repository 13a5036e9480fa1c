# The system libraries, by who may use them. Their packages are listed in packages.txt.
# Asio, GLM, utfcpp, CLI11 and backward-cpp are headers only and need no line.

find_package(PkgConfig REQUIRED)

pkg_check_modules(fmt REQUIRED IMPORTED_TARGET fmt)
pkg_check_modules(base_libraries REQUIRED IMPORTED_TARGET simdjson zlib libcrypto libdw)
pkg_check_modules(engine_libraries REQUIRED IMPORTED_TARGET
    sdl2 SDL2_image SDL2_ttf SDL2_mixer glesv2 pugixml libcurl lua5.4-c++ libsecret-1)
pkg_check_modules(pack_libraries REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_ttf vorbisenc vorbis ogg)
pkg_check_modules(standin_libraries REQUIRED IMPORTED_TARGET libmicrohttpd)
pkg_check_modules(test_libraries REQUIRED IMPORTED_TARGET gtest gmock)
pkg_check_modules(bench_libraries REQUIRED IMPORTED_TARGET benchmark sdl2 glesv2)
