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

file(GLOB drawn RELATIVE ${fresh} ${fresh}/*.png)
file(GLOB stored RELATIVE ${CHECKED_IN} ${CHECKED_IN}/*.png)
list(SORT drawn)
list(SORT stored)
if(NOT drawn STREQUAL stored)
    message(FATAL_ERROR "the generator draws [${drawn}] but resources/images holds [${stored}]")
endif()

set(stale "")
foreach(name IN LISTS drawn)
    file(SHA256 ${fresh}/${name} drawnHash)
    file(SHA256 ${CHECKED_IN}/${name} storedHash)
    if(NOT drawnHash STREQUAL storedHash)
        list(APPEND stale ${name})
    endif()
endforeach()
if(stale)
    message(FATAL_ERROR "out of date with the generator: ${stale}; run solmira_artwork resources/images and commit the images")
endif()
list(LENGTH drawn count)
message(STATUS "${count} images match; previews in ${OUTPUT}")
