# Reads the built manual back as text and fails unless it names the product
# and its version, every engine, and the places the plug-in really uses.
# The engines are the reverb types of the parameter table (TABLE).
#   cmake -DPDFTOTEXT=<pdftotext> -DPDF=<manual> -DPRODUCT=<name> -DVERSION=<x.y.z> -DFOLDER=<folder name>
#         -DTABLE=<engines/ParameterTable.h> -P CheckManual.cmake
execute_process(COMMAND ${PDFTOTEXT} -raw ${PDF} - OUTPUT_VARIABLE text RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "pdftotext could not read ${PDF} (${status})")
endif()

file(STRINGS "${TABLE}" typeLine REGEX "reverbTypeNames\\[numReverbTypes\\]")
string(REGEX MATCHALL "\"[^\"]+\"" types "${typeLine}")
string(REPLACE "\"" "" types "${types}")
list(LENGTH types typeCount)
if(typeCount LESS 2)
    message(FATAL_ERROR "could not read the reverb types from ${TABLE}")
endif()

set(expected
    "${PRODUCT}" "Version ${VERSION}"
    ${types}
    "REVERB" "TONE" "WET LEVEL" "DRY LEVEL" "STEREO" "Footswitch" "A / B"
    "Documents/Zendra/Presets/${FOLDER}/"
    "/opt/Zendra/Default Presets/${FOLDER}/Ver.1.0.0/"
    "Documents/Zendra/Settings/${FOLDER}.setting"
    "/opt/Zendra/User Manuals/${FOLDER} Manual.pdf")

set(missing "")
foreach(phrase IN LISTS expected)
    string(FIND "${text}" "${phrase}" at)
    if(at EQUAL -1)
        list(APPEND missing "${phrase}")
    endif()
endforeach()
if(missing)
    message(FATAL_ERROR "the manual does not say: ${missing}")
endif()
message(STATUS "the manual names everything it must (types: ${types})")
