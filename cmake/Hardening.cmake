# Every build is hardened as Debian hardens its packages, so that what the tests run is what the
# package ships: a position-independent executable, a stack protector, format-string checks,
# fortified C library calls, and relocations made read-only and bound at start-up.
# dpkg-buildflags gives the distribution's flags for these; its optimisation, debugging and
# path-mapping flags are left out, as the build type decides those.
#
# Fortification needs optimisation, and it would hide faults from the sanitizers: an overflowing
# fortified call aborts inside the C library before AddressSanitizer can report where it was.
set(deb_maint_options hardening=+all)
if(NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$"
        OR CMAKE_CXX_FLAGS MATCHES "-fsanitize=" OR INSPECTION_FUZZERS)
    string(APPEND deb_maint_options ",-fortify")
endif()

find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env "DEB_BUILD_MAINT_OPTIONS=${deb_maint_options} reproducible=-all"
            "DEB_CXXFLAGS_MAINT_STRIP=-g -O2" ${DPKG_BUILDFLAGS} --get ${kind}
        OUTPUT_VARIABLE deb_flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(deb_flags UNIX_COMMAND "${deb_flags}")
    if(kind STREQUAL "LDFLAGS")
        add_link_options(${deb_flags})
    else()
        add_compile_options(${deb_flags})
    endif()
endforeach()
