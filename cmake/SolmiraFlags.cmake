# The two-lane arithmetic (dsp/base/DoublePair.h) in plain doubles instead of SSE2
# or NEON registers. It renders the same samples; CI builds it to prove that.
# A compile definition for every target, so all code sees one Pair type.
option(SOLMIRA_SCALAR_VECTORS "Build the two-lane arithmetic as plain scalar code" OFF)
if(SOLMIRA_SCALAR_VECTORS)
    add_compile_definitions(SOLMIRA_SCALAR_VECTORS=1)
endif()

# Kernels that need 256-bit AVX live in source files named *Avx.cpp, the
# only files built with the AVX flag; the code calls them only where the
# processor runs AVX (dsp/base/CpuFeatures.h), so the build itself still targets
# the x86-64 baseline. solmira_avx_sources() applies the convention to a
# list of sources: it gives those files the flag, or drops them where the
# compiler or target has none (and the scalar build, which never uses them).
# Such a file must not emit inline functions or templates that other files
# also use (the linker could keep its AVX copy for everyone): it includes
# only intrinsics, the standard library and plain declaring headers.
set(SOLMIRA_AVX_FLAG "")
if(NOT SOLMIRA_SCALAR_VECTORS AND CMAKE_SIZEOF_VOID_P EQUAL 8
   AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|x64)$")
    if(MSVC)
        set(SOLMIRA_AVX_FLAG /arch:AVX)
    elseif(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        set(SOLMIRA_AVX_FLAG -mavx)
    endif()
endif()
if(SOLMIRA_AVX_FLAG)
    add_compile_definitions(SOLMIRA_AVX_KERNELS=1)
endif()

function(solmira_avx_sources list_var)
    set(kept "")
    foreach(source IN LISTS ${list_var})
        if(source MATCHES "Avx\\.cpp$")
            if(NOT SOLMIRA_AVX_FLAG)
                continue()
            endif()
            set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS ${SOLMIRA_AVX_FLAG})
        endif()
        list(APPEND kept ${source})
    endforeach()
    set(${list_var} ${kept} PARENT_SCOPE)
endfunction()

# Arithmetic is part of the sound: keep IEEE semantics and never fuse a
# multiply with an add, so every build renders the same samples.
if(MSVC)
    # Covers clang-cl too, which reads the MSVC options but whose precise
    # model would still contract, so it is told not to.
    add_compile_options(/fp:precise)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        add_compile_options(/clang:-ffp-contract=off)
    endif()
elseif(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options(-ffp-contract=off -fno-fast-math)
else()
    message(WARNING "Unknown compiler ${CMAKE_CXX_COMPILER_ID}: make sure it neither fuses multiply-adds nor reorders floating-point arithmetic")
endif()

if(SOLMIRA_SANITIZE)
    if(MSVC)
        # MSVC has AddressSanitizer but no UndefinedBehaviorSanitizer.
        add_compile_options(/fsanitize=address)
    else()
        add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
        add_link_options(-fsanitize=address,undefined)
    endif()
endif()

# Sanitizer reports need functions, files and lines only; full debug
# information would multiply what those builds compile and link.
if((SOLMIRA_SANITIZE OR SOLMIRA_TSAN) AND NOT MSVC)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        add_compile_options(-gline-tables-only)
    else()
        add_compile_options(-g1)
    endif()
endif()

# clang links the sanitizer runtime into executables only, so a plug-in
# module of the sanitizer build takes the runtime's symbols from the process
# that loads it (our tests, a host built the same way); undefined symbols
# must then be allowed where the module otherwise forbids them.
function(solmira_allow_sanitizer_runtime_symbols target)
    if(SOLMIRA_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND NOT MSVC)
        target_link_options(${target} PRIVATE "LINKER:-z,undefs")
    endif()
endfunction()

if(SOLMIRA_TSAN)
    if(MSVC)
        message(FATAL_ERROR "SOLMIRA_TSAN needs GCC or Clang: MSVC has no ThreadSanitizer")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# Warning flags for our own code only (JUCE's sources are not ours to clean).
add_library(solmira_warnings INTERFACE)
if(MSVC)
    target_compile_options(solmira_warnings INTERFACE /W4)
else()
    target_compile_options(solmira_warnings INTERFACE -Wall -Wextra)
endif()
