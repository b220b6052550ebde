# JUCE's module targets add their sources to whatever links them, so a JUCE
# library links them PRIVATE and passes their include directories and its
# definitions on, for its users to compile against the same configuration.
function(solmira_export_juce_configuration target)
    target_compile_definitions(${target} INTERFACE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
    target_include_directories(${target} INTERFACE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
endfunction()

# JUCE's modules, compiled once into one static library that the plug-in
# modules, the tests and the benchmarks all link.
add_library(solmira_juce STATIC)

target_link_libraries(solmira_juce
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_audio_devices
        juce::juce_gui_extra
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS # Debian's JUCE decodes images with the system libpng/libjpeg
    PUBLIC
        juce::juce_recommended_config_flags)

target_compile_definitions(solmira_juce
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_PLUGINHOST_VST3=1
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_STRICT_REFCOUNTEDPOINTER=1)
solmira_export_juce_configuration(solmira_juce)

# PRIVATE links of a static library still reach its consumers' link lines
# (X11, freetype, png/jpeg, alsa), without recompiling the module sources.

set_target_properties(solmira_juce PROPERTIES
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)
