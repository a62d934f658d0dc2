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

# The network libraries' precompiled header adds Boost.Asio and Boost.Beast:
# a unit that includes them spends about 5 s parsing them, most of a dev
# server unit's cost besides the operations it instantiates.
add_library(valdrenn_net_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch.cpp)
target_link_libraries(valdrenn_net_pch PUBLIC nlohmann_json::nlohmann_json fmt::fmt glm::glm Boost::headers)
target_precompile_headers(valdrenn_net_pch PUBLIC ${PROJECT_SOURCE_DIR}/cmake/pch_net.h)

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

# Batched compiles (CMake's unity build): the files of one folder compile
# VALDRENN_BATCH_SIZE at a time, in name order, as one unit, so the headers
# they share are parsed and instantiated once per batch instead of once per
# file. Batches never cross a folder, so a new file reshuffles only the
# batches of its own folder, and touching a file recompiles only its batch.
# A heavy unit compiles alone, so that no batch passes the budget of one
# unit (20 s, 1.5 GB):
# - one that includes a test fixture (a tests/ header named *Fixture.h, or
#   any header of a testing/ folder), which builds a game world from most of
#   the game: such tests cost about three times as much as the others;
# - one longer than VALDRENN_BATCH_ALONE_LINES lines, whose own code is most
#   of its cost;
# - one that includes Boost.Beast or Asio, whose operations it instantiates
#   for its own streams and shares with no other file (the WebSocket client
#   with the HTTP client, and the hub's socket with its service, took 29 s
#   and 33 s as batches);
# - one that builds type tables (VALDRENN_RECORD_TABLES, VALDRENN_TYPE_TABLES):
#   it costs mostly the code generated for its tables, which it shares with
#   no other file (the design data's table units take 10 to 19 s alone; one
#   beside three small units took 20 to 29 s).
# A batch holds at most one unit longer than VALDRENN_BATCH_HEAVY_LINES (the
# inventory and crafting screens, 614 and 535 lines, took 12.5 s and 10.7 s
# alone and 21 s as one batch), and at most VALDRENN_BATCH_LINES lines in all
# (the game manager, its services, the design-data manager and its patch,
# 1,196 lines, took 27 s as one batch on a quiet machine).
# CMake defines VALDRENN_UNIT_ID, a name of its own for each file of a batch,
# around that file (batched units only). Files that share a batch must not
# share a file-local name: give it a name of the file's own, or make it one
# shared helper in a header. VALDRENN_BATCH=OFF compiles every file on its
# own (to check that each one includes what it uses).
option(VALDRENN_BATCH "Compile the units of a folder in batches" ON)
set(VALDRENN_BATCH_SIZE 4)
set(VALDRENN_BATCH_ALONE_LINES 700)
set(VALDRENN_BATCH_HEAVY_LINES 500)
set(VALDRENN_BATCH_LINES 1000)

# valdrenn_batch(<target>)
function(valdrenn_batch target)
  if(NOT VALDRENN_BATCH)
    return()
  endif()
  get_target_property(srcs ${target} SOURCES)
  list(SORT srcs)
  set(grouped 0)
  foreach(src ${srcs})
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    file(STRINGS ${src} fixture REGEX "^#include \"[^\"]*(/testing/|/tests/[^\"]*Fixture\\.h)" LIMIT_COUNT 1)
    file(STRINGS ${src} network REGEX "^#include <boost/(beast|asio)" LIMIT_COUNT 1)
    file(STRINGS ${src} tables REGEX "^VALDRENN_(RECORD|TYPE)_TABLES\\(" LIMIT_COUNT 1)
    file(READ ${src} text)
    string(REGEX MATCHALL "\n" lines "${text}")
    list(LENGTH lines count)
    if(fixture OR network OR tables OR count GREATER VALDRENN_BATCH_ALONE_LINES)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      continue()
    endif()
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    get_filename_component(dir ${rel} DIRECTORY)
    string(MAKE_C_IDENTIFIER "${dir}" key)
    if(count GREATER VALDRENN_BATCH_HEAVY_LINES)
      set(heavy 1)
    else()
      set(heavy 0)
    endif()
    if(NOT DEFINED batch_${key})
      set(batch_${key} 0)
      set(files_${key} 0)
      set(heavy_${key} 0)
      set(lines_${key} 0)
    endif()
    math(EXPR withThis "${lines_${key}} + ${count}")
    if(files_${key} EQUAL VALDRENN_BATCH_SIZE
       OR (heavy AND heavy_${key} GREATER 0)
       OR (files_${key} GREATER 0 AND withThis GREATER VALDRENN_BATCH_LINES))
      math(EXPR batch_${key} "${batch_${key}} + 1")
      set(files_${key} 0)
      set(heavy_${key} 0)
      set(lines_${key} 0)
    endif()
    math(EXPR files_${key} "${files_${key}} + 1")
    math(EXPR lines_${key} "${lines_${key}} + ${count}")
    if(heavy)
      set(heavy_${key} 1)
    endif()
    set_source_files_properties(${src} PROPERTIES UNITY_GROUP "${key}_${batch_${key}}")
    set(grouped 1)
  endforeach()
  if(grouped)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP
      UNITY_BUILD_UNIQUE_ID VALDRENN_UNIT_ID)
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

# Our libraries are static, except in the sanitizer build: there each is a
# shared object, so that the thirty-odd programs share one instrumented copy
# of the game instead of linking about 800 MB each (30 GB in all, more than
# a CI run's disk holds), and link in seconds.
if(VALDRENN_SANITIZE)
  set(VALDRENN_LIBRARY_TYPE SHARED)
else()
  set(VALDRENN_LIBRARY_TYPE STATIC)
endif()

# valdrenn_library(<name> SOURCES <files...> [PUBLIC_LIBS <libs...>]
#                  [PRIVATE_LIBS <libs...>] [PUBLIC_INCLUDES <dirs...>]
#                  [PUBLIC_DEFINES <defs...>] [PCH <pch target>])
# A library of VALDRENN_LIBRARY_TYPE; an interface library while the folder
# has no sources yet. Its units reuse valdrenn_pch's precompiled header, or
# the one of the PCH target.
function(valdrenn_library name)
  cmake_parse_arguments(ARG "" "PCH" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS;PUBLIC_INCLUDES;PUBLIC_DEFINES" ${ARGN})
  if(ARG_SOURCES)
    add_library(${name} ${VALDRENN_LIBRARY_TYPE} ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${ARG_PUBLIC_INCLUDES})
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    target_compile_definitions(${name} PUBLIC ${ARG_PUBLIC_DEFINES})
    if(ARG_PCH)
      target_precompile_headers(${name} REUSE_FROM ${ARG_PCH})
    else()
      valdrenn_use_pch(${name})
    endif()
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
  # The sanitizer build runs the client's road runs several times slower.
  if(VALDRENN_SANITIZE)
    set(timeout 1800)
  else()
    set(timeout 600)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout} ENVIRONMENT "VALDRENN_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
