# Helpers that keep each module's CMakeLists short.

# kickmora_library(NAME [STATIC] SOURCES... [LIBS ...]): a library whose
# headers are included from the repository root ("kit/base/RunLoop.h").
# Shared when KICKMORA_SHARED_LIBS is on (the default), so each program links
# only its own objects; STATIC for test support (GoogleTest is a static
# library: a shared copy besides the program's own would be destroyed twice)
# and the test resets linked whole because nothing refers to them by name.
function(kickmora_library name)
  cmake_parse_arguments(ARG "STATIC" "" "SOURCES;LIBS" ${ARGN})
  if(KICKMORA_SHARED_LIBS AND NOT ARG_STATIC)
    add_library(${name} SHARED ${ARG_SOURCES})
    set_property(TARGET ${name} PROPERTY KICKMORA_SHARED_LIBRARY ON)
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# kickmora_program(NAME SOURCES... LIBS ...): a program that is shipped. With
# shared libraries on, it still takes the tree's libraries in whole, their
# objects linked into the program itself: a start then maps one file instead
# of some forty and resolves their calls at link time, not at every launch.
# Each library's objects are linked, not an archive's pick, so every static
# initialiser runs as it would from the shared library, lower layers first.
# ICU comes from its archives when the system has them (Dependencies.cmake).
function(kickmora_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(NOT KICKMORA_SHARED_LIBS)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    return()
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
  # The link lists are complete only once every folder is read.
  cmake_language(EVAL CODE "
    cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL _kickmora_link_objects [[${name}]] ${ARG_LIBS})")
endfunction()

# Depth first over the tree's shared libraries: a library comes after all it
# links, so its objects (and initialisers) follow theirs. Anything else it
# links (system libraries, the tree's static ones) is linked as it is.
function(_kickmora_collect_objects library)
  get_property(seen GLOBAL PROPERTY _KICKMORA_SEEN)
  if(library IN_LIST seen)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY _KICKMORA_SEEN ${library})
  get_target_property(links ${library} LINK_LIBRARIES)
  foreach(link IN LISTS links)
    if(TARGET ${link})
      get_target_property(ours ${link} KICKMORA_SHARED_LIBRARY)
      if(ours)
        _kickmora_collect_objects(${link})
        continue()
      endif()
    endif()
    set_property(GLOBAL APPEND PROPERTY _KICKMORA_OTHERS ${link})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY _KICKMORA_ORDER ${library})
endfunction()

function(_kickmora_link_objects name)
  set_property(GLOBAL PROPERTY _KICKMORA_SEEN)
  set_property(GLOBAL PROPERTY _KICKMORA_ORDER)
  set_property(GLOBAL PROPERTY _KICKMORA_OTHERS)
  foreach(library IN LISTS ARGN)
    _kickmora_collect_objects(${library})
  endforeach()
  get_property(order GLOBAL PROPERTY _KICKMORA_ORDER)
  get_property(others GLOBAL PROPERTY _KICKMORA_OTHERS)
  list(REMOVE_DUPLICATES others)
  # ICU from its archives (see Dependencies.cmake): the program exports none
  # of it, so a library that brings the shared ICU later keeps its own.
  if(TARGET KickmoraICUArchives)
    list(TRANSFORM others REPLACE "^PkgConfig::ICU$" KickmoraICUArchives)
  endif()
  foreach(library IN LISTS order)
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:${library}>)
    target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name} PRIVATE $<TARGET_PROPERTY:${library},INTERFACE_COMPILE_DEFINITIONS>)
    target_link_options(${name} PRIVATE $<TARGET_PROPERTY:${library},INTERFACE_LINK_OPTIONS>)
    add_dependencies(${name} ${library})
  endforeach()
  target_link_libraries(${name} PRIVATE ${others})
  # The C++ runtime linked in too: a start then neither maps libstdc++ and
  # libgcc_s nor looks up the thousands of their symbols the program and
  # libstdc++ itself refer to; the linker settles them once. (Not under the
  # sanitizers, whose runtimes stand in for parts of it.)
  if(NOT KICKMORA_SANITIZE AND NOT KICKMORA_FUZZ)
    target_link_options(${name} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
  # At a fixed address: a position-independent program has the loader write
  # its every pointer in place at each start (some thirty-five thousand),
  # each page so written copied on its own, where pages only read come in
  # many at a time. That was a quarter of the page faults before main, on a
  # virtual machine the dearest part of loading. The libraries it uses still
  # load wherever the system puts them.
  target_link_options(${name} PRIVATE -no-pie)
endfunction()

# kickmora_quick_compile(TARGET): tests and tools are compiled for a short
# build rather than for speed: light optimisation, no debug information.
function(kickmora_quick_compile name)
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo" OR CMAKE_BUILD_TYPE STREQUAL "Release")
    target_compile_options(${name} PRIVATE -O1 -g0)
  endif()
endfunction()

# kickmora_test(NAME SOURCES... LIBS ...): a GoogleTest executable registered with CTest.
function(kickmora_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kit_testing kit_testing_main GTest::gtest GTest::gmock)
  kickmora_quick_compile(${name})
  include(GoogleTest)
  # Listing a sanitizer build's tests starts it under ASan, which on a busy
  # machine can take minutes; a build must not fail for that.
  set(discovery_timeout 60)
  if(KICKMORA_SANITIZE OR KICKMORA_FUZZ)
    set(discovery_timeout 600)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT ${discovery_timeout} TEST_LIST ${name}_TESTS)
  # The environment goes on in a file of its own, read after the discovered
  # tests: handed to gtest_discover_tests, a list of variables is flattened
  # and every entry after the first is taken for a property name.
  set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${environment_file} "if(${name}_TESTS)
  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[KICKMORA_RESOURCES=${PROJECT_SOURCE_DIR}/Resources;\
KICKMORA_FONTAWESOME=${PROJECT_SOURCE_DIR}/.deps/fontawesome/node_modules/@fortawesome/fontawesome-free;\
SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt,
# so modules can be added without editing a shared list.
macro(kickmora_add_subfolders)
  file(GLOB _children CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT _children)
  foreach(_child ${_children})
    get_filename_component(_dir ${_child} DIRECTORY)
    add_subdirectory(${_dir})
  endforeach()
endmacro()
