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
