# Runs the artwork generator into a fresh folder and fails unless it writes
# exactly the checked-in images, byte for byte. Also leaves the panel
# previews beside that folder for a reviewer.
#   cmake -DTOOL=<solmira_artwork> -DCHECKED_IN=<resources/images> -DOUTPUT=<folder> -P CheckArtwork.cmake
foreach(var TOOL CHECKED_IN OUTPUT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "CheckArtwork.cmake needs -D${var}=...")
    endif()
endforeach()

set(fresh ${OUTPUT}/images)
file(REMOVE_RECURSE ${fresh})
execute_process(COMMAND ${TOOL} ${fresh} --preview ${OUTPUT}/panel-preview.png RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the artwork generator failed (${status})")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/CompareWithCheckedIn.cmake)
solmira_compare_with_checked_in(${fresh} ${CHECKED_IN} "*.png"
    "run solmira_artwork resources/images and commit the images" count)
message(STATUS "${count} images match; previews in ${OUTPUT}")
