# torchway_library(name ...) and torchway_program(name ...) take:
#   FOLDERS  every .cpp below these, except a main.cpp
#   EXCEPT   a regular expression of paths to leave out
#   SOURCES  further files
#   HOT      optimise even in the checked build
#   TESTING  the sources use GoogleTest, and may include "driver/..."
# torchway_library also takes OBJECT, for objects that another library takes in.

# In a build in units, each unit compiles up to eight sources of one folder, in the order of their names: a new source
# changes only its own folder's units, and scripts/unity_names forms the same units from the tree alone. A main.cpp
# compiles alone, and a source that another target's unit already holds stays in that unit.
set(TORCHWAY_UNIT_SIZE 8)
function(torchway_units target)
    set_property(TARGET ${target} PROPERTY UNITY_BUILD_MODE GROUP)
    list(FILTER ARGN EXCLUDE REGEX "/main\\.cpp$")
    list(SORT ARGN)
    foreach(source IN LISTS ARGN)
        get_property(grouped SOURCE ${source} PROPERTY UNITY_GROUP SET)
        if(grouped)
            continue()
        endif()
        cmake_path(GET source PARENT_PATH folder)
        file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder})
        string(MAKE_C_IDENTIFIER "${folder}" folder)
        if(NOT DEFINED count_${folder})
            set(count_${folder} 0)
        endif()
        math(EXPR unit "${count_${folder}} / ${TORCHWAY_UNIT_SIZE}")
        math(EXPR count_${folder} "${count_${folder}} + 1")
        set_property(SOURCE ${source} PROPERTY UNITY_GROUP ${folder}_${unit})
    endforeach()
endfunction()

function(torchway_sources target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "HOT;TESTING" "EXCEPT" "FOLDERS;SOURCES")
    set(found)
    foreach(folder IN LISTS arg_FOLDERS)
        file(GLOB_RECURSE files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
        list(APPEND found ${files})
    endforeach()
    list(FILTER found EXCLUDE REGEX "/main\\.cpp$")
    if(arg_EXCEPT)
        list(FILTER found EXCLUDE REGEX ${arg_EXCEPT})
    endif()
    target_sources(${target} PRIVATE ${found} ${arg_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    torchway_units(${target} ${found} ${arg_SOURCES})

    # "base/value.h", "proto/hero.h", and from the root "standin/server.h", "tools/pack/step.h".
    target_include_directories(${target} PRIVATE
        ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated ${PROJECT_SOURCE_DIR})
    if(arg_TESTING)
        target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
        target_compile_options(${target} PRIVATE ${TORCHWAY_LEVEL} ${TORCHWAY_TEST_PRECOMPILED})
    elseif(arg_HOT)
        target_compile_options(${target} PRIVATE ${TORCHWAY_HOT_LEVEL} ${TORCHWAY_HOT_PRECOMPILED})
    else()
        target_compile_options(${target} PRIVATE ${TORCHWAY_LEVEL} ${TORCHWAY_PRECOMPILED})
    endif()
endfunction()

function(torchway_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "OBJECT" "" "")
    if(arg_OBJECT)
        add_library(${name} OBJECT)
    else()
        add_library(${name} STATIC)
    endif()
    torchway_sources(${name} ${arg_UNPARSED_ARGUMENTS})
endfunction()

function(torchway_program name)
    add_executable(${name})
    torchway_sources(${name} ${ARGN})
endfunction()
