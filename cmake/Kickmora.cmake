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
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  target_precompile_headers(${name} REUSE_FROM kickmora_pch)
endfunction()

# kickmora_test(NAME SOURCES... LIBS ...): a GoogleTest executable registered with CTest.
function(kickmora_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kit_testing GTest::gtest GTest::gmock GTest::gtest_main)
  target_precompile_headers(${name} REUSE_FROM kickmora_pch)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "KICKMORA_RESOURCES=${PROJECT_SOURCE_DIR}/Resources;KICKMORA_FONTAWESOME=${PROJECT_SOURCE_DIR}/.deps/fontawesome/node_modules/@fortawesome/fontawesome-free;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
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
