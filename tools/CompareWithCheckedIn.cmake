# For the up-to-date checks of generated, checked-in files: fails unless the
# files matching pattern below fresh (a generator's new output) are exactly
# those below checkedIn, the same relative names byte for byte. update says
# how to bring the checked-in files up to date. Sets count to the number of files.
function(solmira_compare_with_checked_in fresh checkedIn pattern update count)
    file(GLOB_RECURSE generated LIST_DIRECTORIES false RELATIVE ${fresh} ${fresh}/${pattern})
    file(GLOB_RECURSE stored LIST_DIRECTORIES false RELATIVE ${checkedIn} ${checkedIn}/${pattern})
    list(SORT generated)
    list(SORT stored)
    if(NOT generated STREQUAL stored)
        message(FATAL_ERROR "the generator writes [${generated}] but ${checkedIn} holds [${stored}]")
    endif()

    set(stale "")
    foreach(name IN LISTS generated)
        file(SHA256 ${fresh}/${name} generatedHash)
        file(SHA256 ${checkedIn}/${name} storedHash)
        if(NOT generatedHash STREQUAL storedHash)
            list(APPEND stale ${name})
        endif()
    endforeach()
    if(stale)
        message(FATAL_ERROR "out of date with the generator: ${stale}; ${update}")
    endif()

    list(LENGTH generated n)
    set(${count} ${n} PARENT_SCOPE)
endfunction()
