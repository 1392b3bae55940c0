# tower_library(<name> [PUBLIC deps...]): a static library made of every
# *.cpp in the calling folder (new files are picked up on reconfigure).
# It is compiled a few files at a time (a unity build): the headers each file
# reads are parsed, and their inline code compiled, once per batch instead of
# once per file. So two files of a library keep no file-local names alike.
set(TOWER_LIBRARY_UNITY_BATCH 8)

function(tower_library name)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    # The CMakeLists keeps a library with no sources yet a valid target.
    add_library(${name} STATIC ${sources} ${CMAKE_CURRENT_SOURCE_DIR}/CMakeLists.txt)
    set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX
        UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TOWER_LIBRARY_UNITY_BATCH})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} ${ARGN})
endfunction()
