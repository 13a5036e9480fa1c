# Flags, the compiler cache and the precompiled headers.

set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

set(TORCHWAY_FLAGS
    -std=c++20 -pthread
    -ffp-contract=off # the server repeats our arithmetic, rounding for rounding
    -Wall -Wextra -Werror -Wno-missing-field-initializers)

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # libstdc++ 12 uses a function in std::stable_sort that it has itself deprecated.
    list(APPEND TORCHWAY_FLAGS -Wno-deprecated-declarations -fdebug-compilation-dir=. -fcaret-diagnostics-max-lines=1)
else()
    # g++ 12 gives these for sound uses of std::string, std::vector and std::optional once they are inlined.
    list(APPEND TORCHWAY_FLAGS -Wno-restrict -Wno-maybe-uninitialized -Wno-array-bounds -Wno-stringop-overflow
         -Wno-stringop-overread -Wno-free-nonheap-object)
endif()

if(TORCHWAY_CHECKED)
    set(sanitizers -fsanitize=address,undefined -fno-sanitize=vptr,function -fno-sanitize-recover=all)
    list(APPEND TORCHWAY_FLAGS ${sanitizers} -gline-tables-only -fno-omit-frame-pointer -D_GLIBCXX_ASSERTIONS)
    add_link_options(${sanitizers} -no-pie) # every test is a process, and relocating takes longer than most tests
    # A build id would be a digest of the whole program, read again after each link; tracebacks find their lines
    # in the program itself.
    add_link_options(LINKER:--build-id=none)
    set(TORCHWAY_LEVEL -O0)     # most code is compiled far more often than it is run
    set(TORCHWAY_HOT_LEVEL -O1) # pixels, codecs and the scene graph are not
else()
    list(APPEND TORCHWAY_FLAGS -g1)
    set(TORCHWAY_LEVEL -O2)
    set(TORCHWAY_HOT_LEVEL -O2)
endif()

add_compile_options(${TORCHWAY_FLAGS})

# The release build, which a developer seldom edits in, compiles its sources in units of several (cmake/targets.cmake):
# the headers that they share are read and their inline functions compiled once for the unit rather than once for each
# source, which halves the build's compile work. The checked build, where one edit must build quickly and clang-tidy
# reads each source's own command, compiles each source alone, unless it is built once, as CI builds it
# (TORCHWAY_CHECKED_UNITY). Sources of a unit must therefore not share a file-local name, not even an overload, which a
# neighbour's call could pick instead of its own: scripts/unity_names checks the functions.
option(TORCHWAY_UNITY "Compile the sources of the release build in units of several" ON)
option(TORCHWAY_CHECKED_UNITY "Compile the sources of the checked build in units of several" OFF)
if(TORCHWAY_CHECKED AND TORCHWAY_CHECKED_UNITY OR NOT TORCHWAY_CHECKED AND TORCHWAY_UNITY)
    set(CMAKE_UNITY_BUILD ON)
    # g++ takes a source included by its unit for a header, and warns that a type in it holding a file-local one
    # would differ between the units that include it; each source is included by one unit only.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        add_compile_options(-Wno-subobject-linkage)
    endif()
endif()
add_link_options(-fuse-ld=mold -pthread)

# Thin archives only name their objects, so changing one source does not copy a thousand.
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcST <TARGET> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qST <TARGET> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_FINISH "")

# Paths are made relative to the checkout, so that all checkouts on a machine share one cache.
set(CMAKE_CXX_COMPILER_LAUNCHER
    env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 CCACHE_INODECACHE=1 CCACHE_MAXSIZE=15G
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ccache)

if(DEFINED ENV{XDG_CACHE_HOME})
    set(TORCHWAY_PRECOMPILED_DIR $ENV{XDG_CACHE_HOME}/torchway/precompiled)
elseif(DEFINED ENV{HOME})
    set(TORCHWAY_PRECOMPILED_DIR $ENV{HOME}/.cache/torchway/precompiled)
else()
    set(TORCHWAY_PRECOMPILED_DIR ${PROJECT_BINARY_DIR}/precompiled)
endif()

# Precompiles `header` at optimisation `level` and returns the flags that use it. CMake's own precompiled headers hold
# the checkout's path, which would keep checkouts from sharing any object; these hold only system headers, and live
# outside the checkout under a digest of all that goes into them.
function(torchway_precompile header level result)
    set(compile ${CMAKE_CXX_COMPILER} ${TORCHWAY_FLAGS} ${level} -x c++-header)
    execute_process(COMMAND ${compile} -E -P ${header} OUTPUT_VARIABLE expanded COMMAND_ERROR_IS_FATAL ANY)
    string(MD5 digest "${CMAKE_CXX_COMPILER_VERSION} ${compile} ${expanded}")
    set(copy ${TORCHWAY_PRECOMPILED_DIR}/${digest}/common.h)

    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        set(compiled ${copy}.pch)
        list(APPEND compile -fpch-instantiate-templates -Xclang -fno-pch-timestamp)
        set(${result} "SHELL:-include-pch \"${compiled}\"" PARENT_SCOPE)
    else()
        set(compiled ${copy}.gch)
        set(${result} -fpch-preprocess "SHELL:-include \"${copy}\"" PARENT_SCOPE)
    endif()

    file(LOCK ${TORCHWAY_PRECOMPILED_DIR}/${digest} DIRECTORY GUARD FUNCTION)
    if(NOT EXISTS ${compiled})
        file(COPY_FILE ${header} ${copy})
        execute_process(COMMAND ${compile} ${copy} -o ${compiled}.new COMMAND_ERROR_IS_FATAL ANY)
        file(RENAME ${compiled}.new ${compiled})
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header} ${compiled})
endfunction()

torchway_precompile(${CMAKE_CURRENT_LIST_DIR}/precompiled.h ${TORCHWAY_LEVEL} TORCHWAY_PRECOMPILED)
torchway_precompile(${CMAKE_CURRENT_LIST_DIR}/precompiled.h ${TORCHWAY_HOT_LEVEL} TORCHWAY_HOT_PRECOMPILED)
torchway_precompile(${CMAKE_CURRENT_LIST_DIR}/precompiled_tests.h ${TORCHWAY_LEVEL} TORCHWAY_TEST_PRECOMPILED)
