# Build helpers shared by every folder.
#
# Sources are picked up by folder: every .cpp under a folder belongs to that
# folder's library, except those under a `tests/` folder, which form the
# folder's one GoogleTest executable, and those under a `testing/` folder,
# which form a test-support library of their own (linked only by test
# programs and benchmarks). Adding a file needs no CMake edit.

# One precompiled header for the standard library and the header-only
# libraries every folder uses; all targets reuse it.
add_library(valdrenn_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(valdrenn_pch PUBLIC nlohmann_json::nlohmann_json fmt::fmt glm::glm Boost::headers)
target_precompile_headers(valdrenn_pch PUBLIC ${PROJECT_SOURCE_DIR}/cmake/pch.h)

function(valdrenn_use_pch target)
  target_precompile_headers(${target} REUSE_FROM valdrenn_pch)
endfunction()

# The test executables' precompiled header adds GoogleTest and GoogleMock.
add_library(valdrenn_test_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(valdrenn_test_pch PUBLIC nlohmann_json::nlohmann_json fmt::fmt glm::glm Boost::headers
  GTest::gtest GTest::gmock)
target_precompile_headers(valdrenn_test_pch PUBLIC ${PROJECT_SOURCE_DIR}/cmake/test_pch.h)

# Test code is compiled for debugging rather than speed: in the default build
# a third of a test unit's compile time went to -O2 optimisation, while the
# code under test (the libraries) keeps its own flags. The test executables
# and their precompiled header must agree on the level.
set(VALDRENN_TEST_OPTIMIZE $<$<CONFIG:RelWithDebInfo,Release>:-Og>)
target_compile_options(valdrenn_test_pch PRIVATE ${VALDRENN_TEST_OPTIMIZE})

# Batched compiles: the units of one folder are compiled a few at a time as
# one unit, so the headers they share are parsed and instantiated once per
# batch instead of once per file. Batches never cross a folder, so a new file
# reshuffles only the batches of its own folder. The files of a folder are
# packed in name order while the batch's estimated cost stays within
# VALDRENN_BATCH_BUDGET: the cost of its dearest file plus a share of the
# others' (what a file costs beyond the headers it shares with the rest, as
# measured on batched builds of this tree). The costs of files compiled alone
# come from cmake/unit-costs.txt (tools/unit-costs); a file dearer than the budget
# compiles alone. VALDRENN_BATCH=OFF compiles every file on its own (to check
# that each one includes what it uses).
option(VALDRENN_BATCH "Compile the units of a folder in batches" ON)
set(VALDRENN_BATCH_BUDGET 15 CACHE STRING "Estimated CPU seconds of one batched unit")
set(VALDRENN_BATCH_MAX_FILES 8 CACHE STRING "Files in one batched unit at most")
# Share of a file's own cost that a batch still pays for it, in percent: the
# best fit on four measured batched builds of this tree (44 %). Files whose
# cost is mostly their own code share less: two units that build type tables
# count in full (valdrenn_batch).
set(VALDRENN_BATCH_SHARE 45)
# The cost of a file the table does not list, in tenths of a second.
set(VALDRENN_BATCH_DEFAULT_COST 50)
file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/unit-costs.txt cost_lines REGEX "^[0-9]")
foreach(line ${cost_lines})
  if(line MATCHES "^([0-9]+)\\.([0-9]) (.+)$")
    string(MAKE_C_IDENTIFIER "${CMAKE_MATCH_3}" id)
    math(EXPR tenths "${CMAKE_MATCH_1} * 10 + ${CMAKE_MATCH_2}")
    set(VALDRENN_COST_${id} ${tenths})
  endif()
endforeach()
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/cmake/unit-costs.txt)

# valdrenn_batch(<target>)
function(valdrenn_batch target)
  if(NOT VALDRENN_BATCH)
    return()
  endif()
  math(EXPR budget "${VALDRENN_BATCH_BUDGET} * 10")
  get_target_property(srcs ${target} SOURCES)
  list(SORT srcs)
  set(grouped 0)
  foreach(src ${srcs})
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    string(MAKE_C_IDENTIFIER "${rel}" id)
    set(cost ${VALDRENN_BATCH_DEFAULT_COST})
    if(DEFINED VALDRENN_COST_${id})
      set(cost ${VALDRENN_COST_${id}})
    endif()
    if(cost GREATER budget)
      continue()
    endif()
    get_filename_component(dir ${rel} DIRECTORY)
    string(MAKE_C_IDENTIFIER "${dir}" key)
    if(NOT DEFINED batch_${key})
      set(batch_${key} 0)
      set(files_${key} 0)
    endif()
    # A unit that builds type tables costs mostly the code generated for
    # them, which it shares with no other file.
    file(STRINGS ${src} table_lines REGEX "^VALDRENN_(RECORD|TYPE)_TABLES\\(" LIMIT_COUNT 1)
    set(tables 0)
    if(table_lines)
      set(tables 1)
    endif()
    # The batch with this file: its dearest file plus the share of the rest,
    # or, once it holds two units that build tables, the sum of its files.
    set(top ${cost})
    set(sum ${cost})
    set(tabled ${tables})
    if(files_${key} GREATER 0)
      math(EXPR sum "${sum_${key}} + ${cost}")
      math(EXPR tabled "${tabled_${key}} + ${tables}")
      if(top_${key} GREATER top)
        set(top ${top_${key}})
      endif()
    endif()
    if(tabled GREATER 1)
      set(estimate ${sum})
    else()
      math(EXPR estimate "${top} + (${sum} - ${top}) * ${VALDRENN_BATCH_SHARE} / 100")
    endif()
    if(files_${key} GREATER 0 AND (estimate GREATER budget OR NOT files_${key} LESS VALDRENN_BATCH_MAX_FILES))
      math(EXPR batch_${key} "${batch_${key}} + 1")
      set(files_${key} 0)
      set(top ${cost})
      set(sum ${cost})
      set(tabled ${tables})
    endif()
    math(EXPR files_${key} "${files_${key}} + 1")
    set(top_${key} ${top})
    set(sum_${key} ${sum})
    set(tabled_${key} ${tabled})
    set_source_files_properties(${src} PROPERTIES UNITY_GROUP "${key}_${batch_${key}}")
    set(grouped 1)
  endforeach()
  if(grouped)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    # g++ takes a batched file for a header and warns of every type that
    # uses the file's own anonymous namespace; in a .cpp file that is sound.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# valdrenn_collect_sources(<out-var> <dir> [RECURSE])
function(valdrenn_collect_sources out dir)
  cmake_parse_arguments(ARG "RECURSE" "" "" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  endif()
  list(FILTER srcs EXCLUDE REGEX "/(tests|testing)/")
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# valdrenn_library(<name> SOURCES <files...> [PUBLIC_LIBS <libs...>]
#                  [PRIVATE_LIBS <libs...>] [PUBLIC_INCLUDES <dirs...>]
#                  [PUBLIC_DEFINES <defs...>])
# A static library; an interface library while the folder has no sources yet.
function(valdrenn_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS;PUBLIC_INCLUDES;PUBLIC_DEFINES" ${ARGN})
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${ARG_PUBLIC_INCLUDES})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    target_compile_definitions(${name} PUBLIC ${ARG_PUBLIC_DEFINES})
    valdrenn_use_pch(${name})
    valdrenn_batch(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${ARG_PUBLIC_INCLUDES})
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_LIBS})
    target_compile_definitions(${name} INTERFACE ${ARG_PUBLIC_DEFINES})
  endif()
endfunction()

# The main of every test executable: failed contract checks abort there in
# every build type, so a broken VALDRENN_ASSERT fails its test.
add_library(valdrenn_test_main STATIC ${PROJECT_SOURCE_DIR}/cmake/test_main.cpp)
target_include_directories(valdrenn_test_main PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(valdrenn_test_main PUBLIC valdrenn_platform_system GTest::gtest GTest::gmock)

# valdrenn_folder_tests(<folder relative to the project> <libs...>)
# Builds <folder>/tests/*.cpp into one test executable registered with CTest.
function(valdrenn_folder_tests folder)
  file(GLOB srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/tests/*.cpp)
  if(NOT srcs)
    return()
  endif()
  string(REPLACE "/" "_" name "${folder}")
  set(exe ${name}_tests)
  add_executable(${exe} ${srcs})
  target_link_libraries(${exe} PRIVATE ${ARGN} valdrenn_test_main GTest::gtest GTest::gmock Threads::Threads)
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${exe} PRIVATE ${VALDRENN_TEST_OPTIMIZE})
  target_precompile_headers(${exe} REUSE_FROM valdrenn_test_pch)
  valdrenn_batch(${exe})
  add_test(NAME ${name} COMMAND ${exe})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600 ENVIRONMENT "VALDRENN_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
