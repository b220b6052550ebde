# Adds a static library of every .cpp in a source folder and its sub-folders
# (globbed, so new classes join by themselves). A folder without sources yet
# gives an interface library that only forwards its dependency.
function(solmira_add_library name folder dependency)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    solmira_avx_sources(sources)
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${dependency} PRIVATE solmira_warnings)
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${dependency})
    endif()
endfunction()
