# Renders the ms text to PDF on A4 (tables through tbl), writing the PDF only
# when groff succeeds, so a failed run leaves no half-written manual.
#   cmake -DGROFF=<groff> -DSOURCE=<text> -DOUTPUT=<pdf> -P RenderManual.cmake
execute_process(COMMAND ${GROFF} -t -ms -Tpdf -dpaper=a4 -P-pa4 ${SOURCE}
    OUTPUT_FILE ${OUTPUT}.part
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR errors)
    file(REMOVE ${OUTPUT}.part)
    message(FATAL_ERROR "groff failed (${status}): ${errors}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
