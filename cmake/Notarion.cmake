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
  if(ARG_DEPS)
    target_link_libraries(notarion_${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# notarion_add_test(<name> [DEPS <targets>...])
# Builds every .cpp of the calling test folder into test_<name> and registers its cases with CTest.
#
# NOTARION_TEST_CXX_FLAGS are added to the test programs' own sources (./test.sh compiles them at
# -O1: the libraries they test keep the build type's optimisation).
# With NOTARION_CTEST_WHOLE_PROGRAMS, CTest runs each program as whole processes, its tests
# shuffled and run twice (`--gtest_shuffle --gtest_repeat=2`): a test that relies on what another
# left behind fails there. A program listed in NOTARION_CTEST_SHARDS as `name=N` runs as N such
# processes, each with its share of the tests, so that the long programs spread over the
# processors. NOTARION_CTEST_COSTS gives CTest each long program's time as `name=seconds` (whole
# program shuffled and twice, its shares together, on two busy processors; only the order of the
# figures matters; each share costs its part):
# CTest starts the costliest processes first, so that on two processors the last to start are
# short ones, not a long program alone on one processor while the other waits. A build's later
# runs go by the times CTest measured itself. Without NOTARION_CTEST_WHOLE_PROGRAMS, CTest runs
# each test as a process of its own.
set(NOTARION_TEST_CXX_FLAGS "" CACHE STRING "Extra compiler flags for the test programs' own sources")
option(NOTARION_CTEST_WHOLE_PROGRAMS "CTest runs each test program shuffled and twice, not each test alone" OFF)
if(NOT DEFINED NOTARION_CTEST_SHARDS)
  set(NOTARION_CTEST_SHARDS "app=8;render=8;tools=4;midi=6;files=2")
endif()
if(NOT DEFINED NOTARION_CTEST_COSTS)
  set(NOTARION_CTEST_COSTS "app=680;midi=260;render=210;tools=145;recorder=76;files=24;platform=22")
endif()
# With NOTARION_PCH, a test program of many sources compiles the headers its sources include
# once, into a precompiled header (see notarion_precompile_includes).
# A build through the compiler cache leaves it off: the cache would run the compiler for every
# source that reads a precompiled header.
if(CCACHE_PROGRAM AND NOTARION_CCACHE)
  set(_notarion_pch_default OFF)
else()
  set(_notarion_pch_default ON)
endif()
option(NOTARION_PCH "Test programs of many sources compile the headers they include once" ${_notarion_pch_default})
set(NOTARION_PCH_MIN_SOURCES 12 CACHE STRING "Sources a test program needs for a precompiled header")

# notarion_precompile_includes(<target> <sources>...)
# Half the time of a batch of test sources goes to reading the Qt, GoogleTest, standard and
# project headers they include, again in every batch. This gives the target one precompiled
# header of the headers three or more of its sources include (in the order they first appear),
# read by each of its compiles instead; a header only one or two sources include stays theirs
# (two such headers may declare one name two ways). A header named relative to the source's
# folder is named by its full path.
function(notarion_precompile_includes target)
  set(_headers)
  foreach(src IN LISTS ARGN)
    get_filename_component(_dir "${src}" DIRECTORY)
    file(STRINGS "${src}" _lines REGEX "^#include [<\"]")
    foreach(_line IN LISTS _lines)
      if(_line MATCHES "^#include <([^>]+)>")
        set(_entry "<${CMAKE_MATCH_1}>")
      elseif(_line MATCHES "^#include \"([^\"]+)\"")
        set(_name "${CMAKE_MATCH_1}")
        if(_name MATCHES "\\.moc$")
          continue()
        elseif(EXISTS "${_dir}/${_name}")
          get_filename_component(_path "${_dir}/${_name}" ABSOLUTE)
          set(_entry "\"${_path}\"")
        else()
          set(_entry "\"${_name}\"")
        endif()
      else()
        continue()
      endif()
      string(MD5 _key "${_entry}")
      if(NOT _entry IN_LIST _headers)
        list(APPEND _headers "${_entry}")
        set(_uses_${_key} 0)
      endif()
      math(EXPR _uses_${_key} "${_uses_${_key}} + 1")
    endforeach()
  endforeach()
  set(_common)
  foreach(_entry IN LISTS _headers)
    string(MD5 _key "${_entry}")
    if(_uses_${_key} GREATER_EQUAL 3)
      list(APPEND _common "${_entry}")
    endif()
  endforeach()
  target_precompile_headers(${target} PRIVATE ${_common})
endfunction()

function(notarion_add_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock notarion_testmain)
  target_compile_definitions(test_${name} PRIVATE
    NOTARION_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    NOTARION_BINARY_TEST_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  list(LENGTH srcs _count)
  if(NOTARION_PCH AND _count GREATER_EQUAL NOTARION_PCH_MIN_SOURCES)
    notarion_precompile_includes(test_${name} ${srcs})
  endif()
  if(NOTARION_TEST_CXX_FLAGS)
    separate_arguments(_flags UNIX_COMMAND "${NOTARION_TEST_CXX_FLAGS}")
    target_compile_options(test_${name} PRIVATE ${_flags})
  endif()
  if(NOT NOTARION_CTEST_WHOLE_PROGRAMS)
    gtest_discover_tests(test_${name}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    return()
  endif()
  set(_shards 1)
  foreach(_entry IN LISTS NOTARION_CTEST_SHARDS)
    if(_entry MATCHES "^${name}=([0-9]+)$")
      set(_shards ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(_cost 0)
  foreach(_entry IN LISTS NOTARION_CTEST_COSTS)
    if(_entry MATCHES "^${name}=([0-9]+)$")
      math(EXPR _cost "${CMAKE_MATCH_1} / ${_shards}")
    endif()
  endforeach()
  math(EXPR _last "${_shards} - 1")
  foreach(_index RANGE ${_last})
    if(_shards EQUAL 1)
      set(_test test_${name})
    else()
      set(_test test_${name}_${_index})
    endif()
    add_test(NAME ${_test}
      COMMAND test_${name} --gtest_shuffle --gtest_repeat=2 --gtest_brief=1)
    # A share of a long program runs for minutes on a busy machine of two processors.
    set_tests_properties(${_test} PROPERTIES TIMEOUT 1800 COST ${_cost} ENVIRONMENT
      "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${_shards};GTEST_SHARD_INDEX=${_index}")
  endforeach()
endfunction()

# notarion_add_split_library(<name> DEPS <core deps> QT_DEPS <qt deps> [GUI_SOURCES <files>])
# Files ending in _qt.cpp go to notarion_<name>_qt (which links Qt Widgets); the rest to
# notarion_<name>, which does not. The _qt.cpp files named in GUI_SOURCES go to
# notarion_<name>_gui instead, which links Qt Core and Gui only (neither Widgets nor the printer
# support): a program that draws pictures and writes PDF files without a window links that one
# and loads no widget library. notarion_<name>_qt links notarion_<name>_gui.
function(notarion_add_split_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;QT_DEPS;GUI_SOURCES" ${ARGN})
  file(GLOB _all CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  set(_gui)
  foreach(f IN LISTS ARG_GUI_SOURCES)
    list(APPEND _gui "${CMAKE_CURRENT_SOURCE_DIR}/${f}")
  endforeach()
  set(_core)
  set(_qt)
  foreach(f IN LISTS _all)
    if(f IN_LIST _gui)
      continue()
    elseif(f MATCHES "_qt\\.cpp$")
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
  set(_qt_deps notarion_${name})
  if(_gui)
    notarion_add_library(${name}_gui SOURCES ${_gui} DEPS notarion_${name} Qt6::Core Qt6::Gui)
    set(_qt_deps notarion_${name}_gui)
  endif()
  if(_qt)
    notarion_add_library(${name}_qt SOURCES ${_qt}
      DEPS ${_qt_deps} ${ARG_QT_DEPS} Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport)
  endif()
endfunction()

# Every build checks that no source file includes a header of a peer or of a layer above it.
add_custom_target(check_layers ALL
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/src -P ${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake
  COMMENT "Checking the layer order of the includes"
  VERBATIM)
