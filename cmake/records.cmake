# The record generator, and the library of structs that it makes from the schemas under content/.

torchway_library(record_tools HOT FOLDERS tools/records)
target_link_libraries(record_tools PUBLIC base)

torchway_program(torchway_records SOURCES tools/records/main.cpp)
target_link_libraries(torchway_records PRIVATE record_tools)

# Makes `library` from the files <feature>/*.schema of `folder`; `target` only generates.
function(torchway_records library target folder)
    set(output ${PROJECT_BINARY_DIR}/generated/proto)
    file(GLOB schemas CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*/*.schema)
    set(generated)
    foreach(schema IN LISTS schemas)
        cmake_path(GET schema PARENT_PATH feature)
        cmake_path(GET feature FILENAME feature)
        list(APPEND generated ${output}/${feature}.h ${output}/records/${feature}.h ${output}/${feature}.cpp)
    endforeach()
    list(REMOVE_DUPLICATES generated)

    # Every file is a declared product, so that Ninja looks at its date again and rebuilds only what has changed.
    add_custom_command(OUTPUT ${library}.stamp BYPRODUCTS ${generated}
        COMMAND torchway_records ${PROJECT_SOURCE_DIR}/${folder} ${output}
        COMMAND ${CMAKE_COMMAND} -E touch ${library}.stamp
        DEPENDS torchway_records ${schemas}
        COMMENT "Generating the records of ${folder}/" VERBATIM)
    add_custom_target(${target} DEPENDS ${library}.stamp)

    list(FILTER generated INCLUDE REGEX "\\.cpp$")
    torchway_library(${library} SOURCES ${generated})
    # A record and its base both have members, for which offsetof is an extension; both compilers have it.
    target_compile_options(${library} PRIVATE -Wno-invalid-offsetof)
    target_link_libraries(${library} PUBLIC base)
    add_dependencies(${library} ${target})
endfunction()

torchway_records(proto records content)

if(TORCHWAY_CHECKED)
    torchway_records(sample_proto sample_records tests/records/schemas)
endif()
