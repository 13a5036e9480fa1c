# torchway_library(name ...) and torchway_program(name ...) take:
#   FOLDERS  every .cpp below these, except a main.cpp
#   EXCEPT   a regular expression of paths to leave out
#   SOURCES  further files
#   HOT      optimise even in the checked build
#   HOT_FOLDERS  optimise the sources below these even in the checked build
#   TESTING  the sources use GoogleTest, and may include "driver/..."

# A source's own options take no "SHELL:" groups: "SHELL:-include-pch \"x\"" becomes -include-pch;x.
function(torchway_source_options result)
    set(plain)
    foreach(option IN LISTS ARGN)
        if(option MATCHES "^SHELL:(.*)$")
            separate_arguments(words UNIX_COMMAND "${CMAKE_MATCH_1}")
            list(APPEND plain ${words})
        else()
            list(APPEND plain ${option})
        endif()
    endforeach()
    set(${result} ${plain} PARENT_SCOPE)
endfunction()

function(torchway_sources target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "HOT;TESTING" "EXCEPT" "FOLDERS;HOT_FOLDERS;SOURCES")
    set(found)
    foreach(folder IN LISTS arg_FOLDERS arg_HOT_FOLDERS)
        file(GLOB_RECURSE files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
        list(APPEND found ${files})
    endforeach()
    list(FILTER found EXCLUDE REGEX "/main\\.cpp$")
    if(arg_EXCEPT)
        list(FILTER found EXCLUDE REGEX ${arg_EXCEPT})
    endif()
    target_sources(${target} PRIVATE ${found} ${arg_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)

    # "base/value.h", "proto/hero.h", and from the root "standin/server.h", "tools/pack/step.h".
    target_include_directories(${target} PRIVATE
        ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated ${PROJECT_SOURCE_DIR})
    if(arg_TESTING)
        target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
        target_compile_options(${target} PRIVATE ${TORCHWAY_LEVEL} ${TORCHWAY_TEST_PRECOMPILED})
    elseif(arg_HOT)
        target_compile_options(${target} PRIVATE ${TORCHWAY_HOT_LEVEL} ${TORCHWAY_HOT_PRECOMPILED})
    elseif(arg_HOT_FOLDERS AND NOT (TORCHWAY_HOT_LEVEL STREQUAL TORCHWAY_LEVEL
                                    AND TORCHWAY_HOT_PRECOMPILED STREQUAL TORCHWAY_PRECOMPILED))
        # The level and its precompiled header go with each source, as a source may take only one of each.
        list(TRANSFORM arg_HOT_FOLDERS PREPEND "^${PROJECT_SOURCE_DIR}/")
        list(JOIN arg_HOT_FOLDERS "/|" hot_pattern)
        set(hot ${found})
        list(FILTER hot INCLUDE REGEX "${hot_pattern}/")
        list(FILTER found EXCLUDE REGEX "${hot_pattern}/")
        torchway_source_options(hot_options ${TORCHWAY_HOT_LEVEL} ${TORCHWAY_HOT_PRECOMPILED})
        torchway_source_options(options ${TORCHWAY_LEVEL} ${TORCHWAY_PRECOMPILED})
        set_property(SOURCE ${hot} APPEND PROPERTY COMPILE_OPTIONS ${hot_options})
        set_property(SOURCE ${found} ${arg_SOURCES} APPEND PROPERTY COMPILE_OPTIONS ${options})
    else()
        target_compile_options(${target} PRIVATE ${TORCHWAY_LEVEL} ${TORCHWAY_PRECOMPILED})
    endif()
endfunction()

function(torchway_library name)
    add_library(${name} STATIC)
    torchway_sources(${name} ${ARGN})
endfunction()

function(torchway_program name)
    add_executable(${name})
    torchway_sources(${name} ${ARGN})
endfunction()
