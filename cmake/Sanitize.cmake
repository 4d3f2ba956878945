# ONDRAVIK_SANITIZE: AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer
# on everything this project builds. Undefined behaviour stops the program at the first
# finding instead of printing and carrying on, so a test cannot pass over it.
# scripts/test.sh runs the whole suite a second time in such a build (build/asan);
# cmake/lsan.supp lists the leaks that belong to the system libraries.
option(ONDRAVIK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(ONDRAVIK_SANITIZE)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        message(FATAL_ERROR "ONDRAVIK_SANITIZE needs GCC or Clang")
    endif()
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
