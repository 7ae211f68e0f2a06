# Rooms: each library sees the folders of what it links, and no others.
#
# ringcheck_room(target folder) makes build/rooms/<target>/<folder> a
# symbolic link to the source folder and gives <target> that tree as its
# include directory, PUBLIC (INTERFACE for a library of headers only): a
# source of the target, and of whatever links it, includes
# "<folder>/name.h" as before.  No target has the source tree itself as an
# include directory, so an include of a folder whose library is not linked
# (directly, or through a PUBLIC link) names no file and the compile stops
# there.  A program that is no library gives PRIVATE to see its own folder.
function(ringcheck_room target folder)
  cmake_parse_arguments(R "PRIVATE" "" "" ${ARGN})
  set(tree ${CMAKE_BINARY_DIR}/rooms/${target})
  get_filename_component(parent ${tree}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${tree}/${folder} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(R_PRIVATE)
    set(scope PRIVATE)
  elseif(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  else()
    set(scope PUBLIC)
  endif()
  target_include_directories(${target} ${scope} ${tree})
endfunction()

# ringcheck_check_floors("lib:may,use" ...): every library of the table
# links directly only libraries that its own entry, or an entry below it
# that it may use, names; libraries outside the table (the module, the
# dialer's) are not floors, except that none from tools/ may be linked.
# A link against the floors stops cmake with the library and the link.
function(ringcheck_check_floors table)
  set(floors "")
  foreach(entry IN LISTS table)
    string(REPLACE ":" ";" pair "${entry}")
    list(GET pair 0 lib)
    set(uses "")
    list(LENGTH pair n)
    if(n GREATER 1)
      list(GET pair 1 direct)
      string(REPLACE "," ";" direct "${direct}")
      foreach(used IN LISTS direct)
        if(NOT used IN_LIST floors)
          message(FATAL_ERROR "floors: ${lib} uses ${used}, which is not on a floor below it")
        endif()
        list(APPEND uses ${used} ${may_${used}})
      endforeach()
    endif()
    list(REMOVE_DUPLICATES uses)
    set(may_${lib} "${uses}")
    list(APPEND floors ${lib})
  endforeach()
  foreach(lib IN LISTS floors)
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${lib} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${lib} LINK_LIBRARIES)
    endif()
    if(NOT links)
      continue()
    endif()
    foreach(link IN LISTS links)
      if(NOT TARGET ${link})
        continue()
      endif()
      get_target_property(dir ${link} SOURCE_DIR)
      if(dir MATCHES "^${PROJECT_SOURCE_DIR}/tools/")
        message(FATAL_ERROR "floors: ${lib} links ${link} from tools/: the product uses no tool")
      endif()
      if(link IN_LIST floors AND NOT link IN_LIST may_${lib})
        message(FATAL_ERROR "floors: ${lib} links ${link}, which its floor may not use "
                            "(host/CMakeLists.txt)")
      endif()
    endforeach()
  endforeach()
endfunction()
