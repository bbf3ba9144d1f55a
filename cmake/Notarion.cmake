# notarion_add_library(<name> [DEPS <targets>...])
# Builds every .cpp of the calling folder into the static library notarion_<name>.
function(notarion_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(srcs ${ARG_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  endif()
  add_library(notarion_${name} STATIC ${srcs})
  target_include_directories(notarion_${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_compile_definitions(notarion_${name} PUBLIC
    NOTARION_RESOURCE_DIR="${NOTARION_RESOURCE_DIR}"
    NOTARION_FONT_DIR="${NOTARION_FONT_DIR}")
  if(ARG_DEPS)
    target_link_libraries(notarion_${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# notarion_add_test(<name> [DEPS <targets>...])
# Builds every .cpp of the calling test folder into test_<name> and registers its cases with CTest.
function(notarion_add_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock notarion_testmain)
  target_compile_definitions(test_${name} PRIVATE
    NOTARION_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    NOTARION_BINARY_TEST_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  gtest_discover_tests(test_${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# notarion_add_split_library(<name> DEPS <core deps> QT_DEPS <qt deps>)
# Files ending in _qt.cpp go to notarion_<name>_qt (which links Qt Widgets); the rest to
# notarion_<name>, which does not.
function(notarion_add_split_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;QT_DEPS" ${ARGN})
  file(GLOB _all CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  set(_core)
  set(_qt)
  foreach(f IN LISTS _all)
    if(f MATCHES "_qt\\.cpp$")
      list(APPEND _qt ${f})
    else()
      list(APPEND _core ${f})
    endif()
  endforeach()
  if(NOT _core)
    file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/empty_${name}.cpp" "// no plain sources\n")
    set(_core "${CMAKE_CURRENT_BINARY_DIR}/empty_${name}.cpp")
    set_source_files_properties(${_core} PROPERTIES SKIP_AUTOGEN ON)
  endif()
  notarion_add_library(${name} SOURCES ${_core} DEPS ${ARG_DEPS})
  if(_qt)
    notarion_add_library(${name}_qt SOURCES ${_qt}
      DEPS notarion_${name} ${ARG_QT_DEPS} Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport)
  endif()
endfunction()

# Every build checks that no source file includes a header of a peer or of a layer above it.
add_custom_target(check_layers ALL
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/src -P ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
  COMMENT "Checking the layer order of the includes"
  VERBATIM)
