# Arithmetic is part of the sound: keep IEEE semantics and never fuse a
# multiply with an add, so every build renders the same samples.
add_compile_options(-ffp-contract=off -fno-fast-math)

if(SOLMIRA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(SOLMIRA_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# Warning flags for our own code only (JUCE's sources are not ours to clean).
add_library(solmira_warnings INTERFACE)
target_compile_options(solmira_warnings INTERFACE -Wall -Wextra)
