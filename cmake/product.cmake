# The product: what `cmake --install` installs and the Debian package holds.
# Nothing else (tests, fuzz targets, figure programs) is installed or lands
# in build/bin.
include(GNUInstallDirs)

set(RINGCHECK_PROGRAMS bbs-host zunkx modemsim)
set_target_properties(${RINGCHECK_PROGRAMS} PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
# In the build tree the module sits beside bbs-host, which looks there too.
set_target_properties(zunk PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# bbs-host finds zunk.so in this folder, relative to its own (bin).
set(RINGCHECK_MODULE_INSTALL_DIR lib/ringcheck)
target_compile_definitions(bbs_host_session PRIVATE
  RINGCHECK_MODULE_DIR_FROM_PROGRAM="../${RINGCHECK_MODULE_INSTALL_DIR}")

install(TARGETS ${RINGCHECK_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Executable, so that started directly it names itself (direct_start.cpp).
install(TARGETS zunk LIBRARY DESTINATION ${RINGCHECK_MODULE_INSTALL_DIR}
        PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                    WORLD_READ WORLD_EXECUTE)
# A stripped install (cmake --install --strip, and so the Debian package)
# also drops the compiler's notes, as Debian's dh_strip does.
foreach(installed ${RINGCHECK_PROGRAMS})
  list(APPEND RINGCHECK_INSTALLED_ELF_FILES "${CMAKE_INSTALL_BINDIR}/${installed}")
endforeach()
list(APPEND RINGCHECK_INSTALLED_ELF_FILES "${RINGCHECK_MODULE_INSTALL_DIR}/zunk.so")
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(file ${RINGCHECK_INSTALLED_ELF_FILES})
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${file}\"
                      RESULT_VARIABLE status)
      if(NOT status EQUAL 0)
        message(FATAL_ERROR \"objcopy failed on \${file}\")
      endif()
    endforeach()
  endif()")
# Installed compressed, as Debian's policy has man pages (gzip -9n: no
# name or time stamp inside, so the package builds the same twice).
set(RINGCHECK_MAN_PAGES)
foreach(page bbs-host zunkx modemsim)
  set(compressed ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/man/${page}.1 > ${compressed}
    DEPENDS ${PROJECT_SOURCE_DIR}/man/${page}.1 VERBATIM)
  list(APPEND RINGCHECK_MAN_PAGES ${compressed})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${RINGCHECK_MAN_PAGES})
install(FILES ${RINGCHECK_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The demo board, a complete example to copy and edit.
install(DIRECTORY demo-board/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/demo-board)
# The README, and the notes it points a sysop to (the door's install notes,
# the behaviour notes, and the tests' notes, which they cite), in docs/
# beside it as in the source tree, so that every "docs/NAME.md" they name
# is where it says.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/door.md
              docs/behaviour-module.md docs/behaviour-dialer.md
              docs/behaviour-dialer-posix.md docs/behaviour-host.md
              docs/behaviour-line.md docs/behaviour-door.md docs/behaviour-checks.md
              docs/testing.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# The licence (LICENSE, MIT) as Debian's machine-readable copyright file
# (packaging/copyright.in), and the changelog (packaging/changelog, whose
# first entry is the package's version), compressed as Debian has it.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(Permission .*[^\n])\n*$")
  message(FATAL_ERROR "LICENSE: no \"Copyright (c) YEAR NAME\" line before the permission notice")
endif()
set(RINGCHECK_COPYRIGHT "${CMAKE_MATCH_1}")
# The notice as a DEP-5 License field's text: each line indented by one
# blank, an empty line as " .".
string(REPLACE "\n\n" "\n.\n" RINGCHECK_LICENSE_TEXT " ${CMAKE_MATCH_2}")
string(REPLACE "\n" "\n " RINGCHECK_LICENSE_TEXT "${RINGCHECK_LICENSE_TEXT}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${CMAKE_BINARY_DIR}/doc/copyright @ONLY)
# RINGCHECK_PACKAGE_VERSION: cmake/package_version.cmake.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/doc/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/doc/copyright ${CMAKE_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The pages render cleanly and list exactly the options --help lists.
add_test(NAME man_pages_match_the_programs
         COMMAND ${PROJECT_SOURCE_DIR}/man/man_pages_test.sh ${PROJECT_SOURCE_DIR}/man
                 ${CMAKE_BINARY_DIR}/bin)
set_tests_properties(man_pages_match_the_programs PROPERTIES TIMEOUT 60)

# The install holds the product alone, and the installed bbs-host finds
# its module and checks the installed demo board clean.
add_test(NAME install_holds_the_product_only
         COMMAND ${PROJECT_SOURCE_DIR}/cmake/product_install_test.sh ${CMAKE_BINARY_DIR}
                 ${PROJECT_SOURCE_DIR})
set_tests_properties(install_holds_the_product_only PROPERTIES TIMEOUT 60)

# cpack -G DEB (run in the build folder) builds ringcheck_VERSION_ARCH.deb;
# tools/package-check.sh checks it with lintian, tools/arm64-check.sh builds
# the arm64 one.
set(CPACK_PACKAGE_NAME ringcheck)
set(CPACK_PACKAGE_VERSION ${RINGCHECK_PACKAGE_VERSION})
# A placeholder at a domain reserved for examples (RFC 2606).
set(CPACK_PACKAGE_CONTACT "Ringcheck maintainers <ringcheck@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "call-back verification for a BBS: module, Hayes dialer and BBS host")
# One line each (CPack indents them): at most 79 columns.
set(CPACK_PACKAGE_DESCRIPTION [=[
Ringcheck verifies a BBS caller's telephone number by calling the caller
back: the caller is shown a code, hangs up, is called back on the number in
their user record and types the code. Verified callers get the flags and the
security level the sysop set.
.
This package holds bbs-host, a BBS host that runs the call-back module
zunk.so for one caller at its terminal, on a modem line answered by mgetty,
or as a door of a BBS package that passes a DOOR.SYS drop file; zunkx, the
dialer that drives a Hayes modem on a serial line; and modemsim, a Hayes
modem simulator on a pty. A demo board to copy and edit is in
/usr/share/doc/ringcheck/examples/demo-board.]=])
string(REPLACE "\n.\n" "\n\n" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# Stripped, and no -dbgsym package: CPack makes one only through the same
# file scan that adds the ldconfig calls (below), and a RelWithDebInfo build
# of the same source has the debug information.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
if(CMAKE_CROSSCOMPILING)
  # The target's Debian architecture (arm64 for aarch64-linux-gnu).
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine
                  OUTPUT_VARIABLE target_triplet OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND dpkg-architecture -t${target_triplet} -qDEB_HOST_ARCH
                  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
else()
  execute_process(COMMAND dpkg --print-architecture
                  OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
# Depends: dpkg-shlibdeps on these, at cpack time (packaging/
# cpack_project_config.cmake.in says why not CPack's own scan).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(RINGCHECK_PACKAGED_ELF_FILES)
foreach(target ${RINGCHECK_PROGRAMS} zunk)
  list(APPEND RINGCHECK_PACKAGED_ELF_FILES "$<TARGET_FILE:${target}>")
endforeach()
list(JOIN RINGCHECK_PACKAGED_ELF_FILES " " RINGCHECK_PACKAGED_ELF_FILES)
configure_file(${PROJECT_SOURCE_DIR}/packaging/cpack_project_config.cmake.in
               ${CMAKE_BINARY_DIR}/cpack_project_config.cmake.gen @ONLY)
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/cpack_project_config.cmake
     INPUT ${CMAKE_BINARY_DIR}/cpack_project_config.cmake.gen)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack_project_config.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_GENERATOR DEB)
include(CPack)
