# The factory preset writer (tools/WriteFactoryPresets.cpp). The build makes
# it but never runs it: its output is checked in under resources/presets and
# installed by scripts/build; the FactoryPresetsAreCurrent test checks that a
# fresh run still writes exactly those files.
add_executable(solmira_factory_presets ${CMAKE_SOURCE_DIR}/tools/WriteFactoryPresets.cpp)
target_link_libraries(solmira_factory_presets PRIVATE solmira_processor solmira_plugin_entry solmira_warnings)

if(SOLMIRA_BUILD_TESTS)
    add_test(NAME FactoryPresetsAreCurrent
        COMMAND ${CMAKE_COMMAND}
            -DTOOL=$<TARGET_FILE:solmira_factory_presets>
            -DCHECKED_IN=${CMAKE_SOURCE_DIR}/resources/presets
            -DOUTPUT=${CMAKE_BINARY_DIR}/factory-presets
            -P ${CMAKE_SOURCE_DIR}/tools/CheckFactoryPresets.cmake)
    set_tests_properties(FactoryPresetsAreCurrent PROPERTIES LABELS presets TIMEOUT 120)
endif()
