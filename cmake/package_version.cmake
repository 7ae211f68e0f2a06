# The package's version, kept in one place: the first entry of
# packaging/changelog ("ringcheck (VERSION) ...").  The packages take it
# from here, and every program's --version from the header made here.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/packaging/changelog)
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^ringcheck \\(([^)]+)\\) ")
  message(FATAL_ERROR "packaging/changelog: the first line is not \"ringcheck (VERSION) ...\"")
endif()
set(RINGCHECK_PACKAGE_VERSION "${CMAKE_MATCH_1}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/package_version.h.in
               ${CMAKE_BINARY_DIR}/generated/package_version.h @ONLY)
include_directories(${CMAKE_BINARY_DIR}/generated)
