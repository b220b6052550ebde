# Runs the factory preset writer into a fresh folder and fails unless it
# writes exactly the checked-in presets (the same names, byte for byte).
#   cmake -DTOOL=<solmira_factory_presets> -DCHECKED_IN=<resources/presets> -DOUTPUT=<folder> -P CheckFactoryPresets.cmake
foreach(var TOOL CHECKED_IN OUTPUT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "CheckFactoryPresets.cmake needs -D${var}=...")
    endif()
endforeach()

file(REMOVE_RECURSE ${OUTPUT})
execute_process(COMMAND ${TOOL} ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the factory preset writer failed (${status})")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/CompareWithCheckedIn.cmake)
solmira_compare_with_checked_in(${OUTPUT} ${CHECKED_IN} "*"
    "run solmira_factory_presets resources/presets and commit the presets" count)
message(STATUS "${count} factory presets match")
