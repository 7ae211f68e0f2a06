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
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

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

# cpack -G DEB (run in the build folder) builds ringcheck_VERSION_ARCH.deb.
set(CPACK_PACKAGE_NAME ringcheck)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_CONTACT "Ringcheck maintainers <ringcheck@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "call-back verification for a BBS: module, Hayes dialer and BBS host stand-in")
set(CPACK_PACKAGE_DESCRIPTION
    "Ringcheck verifies a BBS caller's telephone number by calling the caller back. \
It holds bbs-host, a BBS host that runs the call-back module zunk.so for one \
caller; zunkx, the dialer that drives a Hayes modem on a serial line; and \
modemsim, a Hayes modem simulator on a pty. The demo board is in \
/usr/share/doc/ringcheck/examples/demo-board.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_GENERATOR DEB)
include(CPack)
