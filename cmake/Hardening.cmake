# ONDRAVIK_HARDEN (on by default): the hardening a Debian package gives its binaries, as
# dpkg-buildflags would (stack protector, fortified libc calls, position-independent
# executable, read-only relocations bound at start-up).
option(ONDRAVIK_HARDEN "Build with the hardening flags of Debian packages" ON)

if(ONDRAVIK_HARDEN AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)

    # Fortified calls need the optimiser to know object sizes (glibc warns without it),
    # and AddressSanitizer does those checks itself and better.
    if(NOT ONDRAVIK_SANITIZE)
        add_compile_options(
            "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    endif()

    include(CheckPIESupported)
    check_pie_supported(LANGUAGES CXX)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)

    add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
