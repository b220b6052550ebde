# Corrected copies of framework sources, built with the project in place of
# Debian's. JUCE 7.0.5 has faults the plug-in cannot work around from outside
# (its directory iterator overruns the heap on a name that is not UTF-8, for
# one), and its modules compile into every module that links them, so the
# fault ships with the plug-in. Each correction names one framework file, the
# exact text to replace and its replacement; a text that is not found exactly
# once stops the configuration, so a different framework version is noticed
# rather than built uncorrected.
#
#   solmira_correct_juce_source(<module> <file in the module> <text> <replacement>)
#   ... more corrections ...
#   solmira_build_corrected_juce_modules()
#
# The second call copies each corrected module into the build folder, writes
# its corrected files (only when they change, so a configure does not rebuild
# them) and points the module's framework targets (the module's own and its
# plug-in wrapper targets) at the copy. Files of the copy that include others
# by relative path reach the corrected ones; headers other modules include
# through the include path are the originals, unchanged.

set(SOLMIRA_CORRECTED_JUCE_DIR "${CMAKE_BINARY_DIR}/juce-corrected")

function(solmira_correct_juce_source module file text replacement)
    set_property(GLOBAL APPEND PROPERTY SOLMIRA_CORRECTED_JUCE_MODULES ${module})
    set_property(GLOBAL APPEND PROPERTY SOLMIRA_CORRECTED_JUCE_FILES_${module} ${file})
    get_property(count GLOBAL PROPERTY SOLMIRA_CORRECTION_COUNT)
    if(NOT count)
        set(count 0)
    endif()
    math(EXPR count "${count} + 1")
    set_property(GLOBAL PROPERTY SOLMIRA_CORRECTION_COUNT ${count})
    set_property(GLOBAL APPEND PROPERTY SOLMIRA_CORRECTIONS_${module}_${file} ${count})
    set_property(GLOBAL PROPERTY SOLMIRA_CORRECTION_TEXT_${count} "${text}")
    set_property(GLOBAL PROPERTY SOLMIRA_CORRECTION_REPLACEMENT_${count} "${replacement}")
endfunction()

function(_solmira_write_corrected_file module file)
    set(original "${JUCE_MODULES_DIR}/${module}/${file}")
    file(READ "${original}" content)

    get_property(corrections GLOBAL PROPERTY SOLMIRA_CORRECTIONS_${module}_${file})
    foreach(index IN LISTS corrections)
        get_property(text GLOBAL PROPERTY SOLMIRA_CORRECTION_TEXT_${index})
        get_property(replacement GLOBAL PROPERTY SOLMIRA_CORRECTION_REPLACEMENT_${index})

        string(FIND "${content}" "${text}" first)
        string(FIND "${content}" "${text}" last REVERSE)
        if(first EQUAL -1 OR NOT first EQUAL last)
            message(FATAL_ERROR "JUCE correction of ${module}/${file}: the text to replace is not found exactly once "
                                "in ${original}; check the correction against this JUCE version.")
        endif()
        string(REPLACE "${text}" "${replacement}" content "${content}")
    endforeach()

    set(target "${SOLMIRA_CORRECTED_JUCE_DIR}/${module}/${file}")
    file(WRITE "${target}.new" "${content}")
    file(COPY_FILE "${target}.new" "${target}" ONLY_IF_DIFFERENT)
    file(REMOVE "${target}.new")
endfunction()

function(solmira_build_corrected_juce_modules)
    get_property(modules GLOBAL PROPERTY SOLMIRA_CORRECTED_JUCE_MODULES)
    list(REMOVE_DUPLICATES modules)

    foreach(module IN LISTS modules)
        get_property(files GLOBAL PROPERTY SOLMIRA_CORRECTED_JUCE_FILES_${module})
        list(REMOVE_DUPLICATES files)

        # The rest of the module as it is; the corrected files are written
        # apart so a later copy never puts the originals back over them.
        set(excluded)
        foreach(file IN LISTS files)
            get_filename_component(name "${file}" NAME)
            list(APPEND excluded PATTERN "${name}" EXCLUDE)
        endforeach()
        file(COPY "${JUCE_MODULES_DIR}/${module}" DESTINATION "${SOLMIRA_CORRECTED_JUCE_DIR}" ${excluded})

        foreach(file IN LISTS files)
            _solmira_write_corrected_file(${module} ${file})
        endforeach()

        foreach(suffix "" _VST3 _VST _AU _AUv3 _AAX _LV2 _Standalone _Unity _utils)
            set(target ${module}${suffix})
            if(NOT TARGET ${target})
                continue()
            endif()
            get_target_property(sources ${target} INTERFACE_SOURCES)
            if(sources)
                list(TRANSFORM sources REPLACE "^${JUCE_MODULES_DIR}/${module}/" "${SOLMIRA_CORRECTED_JUCE_DIR}/${module}/")
                set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES "${sources}")
            endif()
        endforeach()
    endforeach()
endfunction()
