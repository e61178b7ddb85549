# Shared build rules: one static library per source folder, warnings as errors
# on our own code, optional sanitizers.

if(KORVANA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  # Line tables are all a sanitizer report needs; full debug information made
  # every test program a quarter of a gigabyte and a build tree some 15 GB.
  add_compile_options($<$<CONFIG:Debug>:-g1>)
  add_link_options(-fsanitize=address,undefined)
  # The third-party leaks are passed over by every program of this build,
  # whatever the options a run gives (see tools/leak-suppressions.txt).
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tools/leak-suppressions.txt")
  file(READ "${PROJECT_SOURCE_DIR}/tools/leak-suppressions.txt" KORVANA_LEAK_SUPPRESSIONS)
  configure_file("${PROJECT_SOURCE_DIR}/cmake/LeakSuppressions.cpp.in"
                 "${PROJECT_BINARY_DIR}/generated/LeakSuppressions.cpp" @ONLY)
endif()

# lld links the large test programs in about a third of the time the system
# linker takes, and a fresh clone links every one of them even when ccache
# has all the objects.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" KORVANA_HAVE_LLD)
if(KORVANA_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Precompiled headers: the standard and Qt headers nearly every file includes
# are parsed once per target instead of once per file. Three sets, by what a
# target can see: the standard library only, with Qt Core, and with Qt
# Widgets (every Qt module the program uses sits under Widgets' headers).
option(KORVANA_PCH "Precompile the standard and Qt headers" ON)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  # When optimising, GCC 12 reports false overflows inside std::string's
  # inlined code once the standard headers come precompiled (its system-header
  # silence does not carry into the precompiled header). The optimised build
  # (tools/run) goes without; the tests' Debug build, whose time counts, keeps them.
  set(KORVANA_PCH OFF)
endif()
# The test programs' precompiled header alone: it hides no missing include
# that a build without it would find, since the test files are compiled in
# batches anyway and tools/check-includes compiles each changed one alone.
# The plain build of a two-core machine (tools/test) keeps it.
option(KORVANA_TEST_PCH "Precompile the test programs' standard, Qt and GoogleTest headers" ${KORVANA_PCH})
if(KORVANA_PCH)
  set(KORVANA_TEST_PCH ON)
endif()
set(KORVANA_PCH_STD <algorithm> <cstdint> <functional> <map> <memory> <optional> <set> <string>
    <string_view> <utility> <vector>)
set(KORVANA_PCH_CORE ${KORVANA_PCH_STD} <QByteArray> <QDir> <QFile> <QFileInfo> <QList> <QString>
    <QStringList> <QVariant>)
set(KORVANA_PCH_WIDGETS ${KORVANA_PCH_CORE} <QApplication> <QDialog> <QHBoxLayout> <QLabel> <QPainter>
    <QPushButton> <QVBoxLayout> <QWidget>)
# Libraries whose users see Qt Widgets, and those that see only Qt Core.
set(KORVANA_WIDGET_LIBS Qt6::Widgets korvana_platform_mfc korvana_platform_toolkit korvana_foundation_ui
    korvana_app korvana_searchui korvana_editors korvana_settingsui korvana_labelview korvana_testsupport)

# korvana_precompile(<target> [STD|CORE|WIDGETS|TEST]); without a set, the set
# follows the libraries in the remaining arguments.
function(korvana_precompile target)
  if(NOT KORVANA_PCH)
    return()
  endif()
  set(kind STD)
  set(libs ${ARGN})
  if(ARGC GREATER 1)
    list(GET libs 0 first)
    if(first MATCHES "^(STD|CORE|WIDGETS|TEST)$")
      set(kind ${first})
      set(libs "")
    endif()
  endif()
  foreach(lib IN LISTS libs)
    if(lib IN_LIST KORVANA_WIDGET_LIBS)
      set(kind WIDGETS)
    elseif(kind STREQUAL "STD" AND lib MATCHES "^(korvana_|Qt6::)" AND NOT lib STREQUAL "korvana_resources")
      set(kind CORE)
    endif()
  endforeach()
  if(kind STREQUAL "TEST")
    target_precompile_headers(${target} PRIVATE ${KORVANA_PCH_WIDGETS} <gtest/gtest.h>)
  else()
    target_precompile_headers(${target} PRIVATE ${KORVANA_PCH_${kind}})
  endif()
  if(NOT kind MATCHES "^(WIDGETS|TEST)$")
    # The model layers' files now see Qt's headers first: Qt's keyword macros
    # (slots, signals, emit, foreach) must not turn their names into Qt's.
    target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
  endif()
endfunction()

# Unity builds: the files of each library and program are compiled in
# batches, a generated file that includes several of them, so that the
# standard, Qt and our own headers a folder shares are parsed once a batch
# rather than once a file. Only the plain build of a two-core machine
# (tools/test) asks for it, where the build had no precompiled headers and
# was most of the time a cold CI run took. The sanitizer and Release builds
# compile each file alone. A batch can hide an include a file forgot (an
# earlier file of its batch made it), so tools/check-includes compiles each
# changed file alone. Files of one library must therefore not repeat a name
# at namespace scope, even in an unnamed namespace; a file that does is
# compiled alone (cmake/UnityAlone.cmake names it and the names). The test
# programs keep their own batches (korvana_test_batches).
# One batch a library (batch size 0) compiled the batched files in 348 s of
# compiler time on two cores, batches of eight in 612 s; and it makes two
# files' clashing names fail at once, whatever files are added later, rather
# than only when the two come to share a batch.
option(KORVANA_UNITY "Compile the files of each library and program in batches (unity build)" OFF)
set(KORVANA_UNITY_BATCH 0 CACHE STRING "Files compiled together in one batch of a unity build (0: a library's all)")
if(KORVANA_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${KORVANA_UNITY_BATCH})
endif()

function(korvana_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  get_target_property(kind ${target} TYPE)
  if(KORVANA_SANITIZE AND kind STREQUAL "EXECUTABLE")
    target_sources(${target} PRIVATE "${PROJECT_BINARY_DIR}/generated/LeakSuppressions.cpp")
    set_source_files_properties("${PROJECT_BINARY_DIR}/generated/LeakSuppressions.cpp" TARGET_DIRECTORY ${target}
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  if(KORVANA_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A class in a file's unnamed namespace used by a class of its own; in a
    # batch GCC takes the included file for a header and warns.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 reports overlapping copies inside std::string's own operator+
    # when optimising (a known false positive of its -Wrestrict).
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

# korvana_add_library(<target> DIR <folder> [LIBS <targets>...] [EXCLUDE <sub-folders>...])
# Every .cpp/.h below DIR (relative to the source root) belongs to the library,
# so adding a source file needs no edit here; EXCLUDE names sub-folders of DIR
# that are libraries of their own.
function(korvana_add_library target)
  cmake_parse_arguments(ARG "" "DIR" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${PROJECT_SOURCE_DIR}/${ARG_DIR}/*.cpp"
       "${PROJECT_SOURCE_DIR}/${ARG_DIR}/*.h")
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${ARG_DIR}/${excluded}/")
  endforeach()
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(NOT sources)
    # A folder whose first sources are still to come.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${target} INTERFACE ${ARG_LIBS})
    return()
  endif()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${ARG_DIR}/*.h")
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(FILTER headers EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${ARG_DIR}/${excluded}/")
  endforeach()
  add_library(${target} STATIC ${sources} ${headers})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  korvana_warnings(${target})
  korvana_precompile(${target} ${ARG_LIBS})
endfunction()

# Test files are compiled in batches: a file that includes several test files
# of one folder. The test files of a folder include much the same headers and
# instantiate the same GoogleTest and Qt templates, and compiling them once per
# batch rather than once per file takes about half the time (most of a cold
# build's time is the test files). The batches include the files by their path
# from the source root, so that a batch compiles alike in any clone of the tree
# and ccache serves it to the next clone. A test file must therefore not
# repeat a name another file of its folder declares at namespace scope, even
# in an unnamed namespace; the files that do are named in
# KORVANA_TEST_FILES_ALONE (tests/CMakeLists.txt) and compiled on their own.
# tools/check-includes still compiles each changed test file on its own.
# KORVANA_TEST_BATCH=1 compiles every file alone.
set(KORVANA_TEST_BATCH 6 CACHE STRING "Test files compiled together in one batch (1: each alone)")

# korvana_test_batches(<target> <sources> <out>): the batch files of a test
# target's sources in <out>, with the test files themselves as headers of the
# target (so that editors still list them).
function(korvana_test_batches target sources out)
  set(files ${sources})
  list(FILTER files INCLUDE REGEX "\\.cpp$")
  list(SORT files)
  set(result ${sources})
  set(batch "")
  set(count 0)
  set(index 0)
  set(done 0)
  set(alone "")
  foreach(file IN LISTS files)
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${file}")
    if(relative IN_LIST KORVANA_TEST_FILES_ALONE)
      list(APPEND alone "${file}")
    endif()
  endforeach()
  if(alone)
    list(REMOVE_ITEM files ${alone})
  endif()
  list(LENGTH files total)
  foreach(file IN LISTS files)
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${file}")
    string(APPEND batch "#include \"${relative}\"\n")
    math(EXPR count "${count} + 1")
    math(EXPR done "${done} + 1")
    if(count EQUAL KORVANA_TEST_BATCH OR done EQUAL total)
      set(batch_file "${CMAKE_CURRENT_BINARY_DIR}/batches/${target}_${index}.cpp")
      file(CONFIGURE OUTPUT "${batch_file}" CONTENT "// Generated by cmake/Korvana.cmake: test files compiled together.\n${batch}" @ONLY)
      list(APPEND result "${batch_file}")
      set(batch "")
      set(count 0)
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  set_source_files_properties(${files} PROPERTIES HEADER_FILE_ONLY ON)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The test executable of a folder; false in <found> when the folder has no
# sources yet.
function(korvana_test_executable target dir libs found)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       "${PROJECT_SOURCE_DIR}/${dir}/*.cpp"
       "${PROJECT_SOURCE_DIR}/${dir}/*.h")
  if(NOT sources)
    set(${found} FALSE PARENT_SCOPE)
    return()
  endif()
  if(KORVANA_TEST_BATCH GREATER 1)
    korvana_test_batches(${target} "${sources}" sources)
  endif()
  add_executable(${target} ${sources})
  # Batched already, in batches of their own making (above).
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(${target} PRIVATE korvana_testsupport ${libs})
  korvana_warnings(${target})
  if(KORVANA_TEST_BATCH GREATER 1 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A fixture in a test file's unnamed namespace is the base of its tests;
    # in a batch GCC takes the included file for a header and warns.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(KORVANA_TEST_PCH)
    # One precompiled header for every test program: each of its own was
    # 175 MB of disk and a sanitizer compile of its own, some forty of them.
    # The test support library sees every Qt module a test does, so its
    # header holds for all.
    target_precompile_headers(${target} REUSE_FROM korvana_testsupport)
  endif()
  set(${found} TRUE PARENT_SCOPE)
endfunction()

# How the tests are run. By default each test executable runs whole, split into
# GoogleTest shards (GTEST_TOTAL_SHARDS, GTEST_SHARD_INDEX) that CTest spreads
# over the cores: each shard is one process running its share of the tests in
# a row, so a test that leans on state another left behind fails there too.
# Starting a process per test cost about 3 s each (sanitizer and Qt start-up),
# more than the tests themselves. KORVANA_TEST_EACH registers every test on its
# own as well, to run one alone through CTest (ctest -R 'Suite.Name'); the test
# executables also take --gtest_filter directly.
option(KORVANA_TEST_EACH "Register every test with CTest on its own as well (a process per test)" OFF)

# korvana_test_shards(<target> <count> <seconds>): the shards of a test
# executable and the seconds its whole run takes in the sanitizer build, so
# that CTest starts the longest runs first. Call before korvana_add_test.
function(korvana_test_shards target count seconds)
  set(KORVANA_SHARDS_${target} ${count} PARENT_SCOPE)
  set(KORVANA_SECONDS_${target} ${seconds} PARENT_SCOPE)
endfunction()

# Registers the runs of a test executable on the Qt platform given: offscreen,
# or xcb on an X server of each run's own (tests/support/on-xvfb).
function(korvana_register_test_runs target platform)
  set(shards 1)
  if(DEFINED KORVANA_SHARDS_${target})
    set(shards ${KORVANA_SHARDS_${target}})
  endif()
  set(seconds 60)
  if(DEFINED KORVANA_SECONDS_${target})
    set(seconds ${KORVANA_SECONDS_${target}})
  endif()
  math(EXPR cost "${seconds} / ${shards} + 1")
  set(labels "")
  set(launcher "")
  if(platform STREQUAL "xcb")
    set(labels gui)
    set(launcher "${PROJECT_SOURCE_DIR}/tests/support/on-xvfb")
  endif()
  if(KORVANA_TEST_EACH)
    gtest_discover_tests(${target}
      DISCOVERY_MODE PRE_TEST
      TEST_PREFIX "each."
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${platform}" LABELS "each;${labels}")
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    if(shards EQUAL 1)
      set(name ${target})
    else()
      math(EXPR number "${index} + 1")
      set(name "${target}.${number}of${shards}")
    endif()
    add_test(NAME ${name} COMMAND ${launcher} $<TARGET_FILE:${target}>)
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=${platform};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}"
      COST ${cost} TIMEOUT 1500)
    if(labels)
      set_tests_properties(${name} PROPERTIES LABELS "${labels}")
    else()
      # tools/test gives CTest two slots a core: a journey waits on its
      # windows for most of its run (a seventh of a core, measured), so it
      # takes one slot and runs beside the others; every other run keeps a
      # core to itself.
      set_tests_properties(${name} PROPERTIES PROCESSORS 2)
    endif()
  endforeach()
endfunction()

# korvana_add_test(<target> DIR <folder> [LIBS <targets>...])
# One GoogleTest executable per test folder, run as korvana_register_test_runs says.
function(korvana_add_test target)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  korvana_test_executable(${target} ${ARG_DIR} "${ARG_LIBS}" found)
  if(NOT found)
    return()
  endif()
  korvana_register_test_runs(${target} offscreen)
endfunction()

# korvana_add_gui_test(<target> DIR <folder> [LIBS <targets>...])
# Journeys through the real windows on a real X server: each run starts an
# Xvfb of its own, so that windows of two runs never take each other's focus
# and the journeys' shards run side by side like the others.
function(korvana_add_gui_test target)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  korvana_test_executable(${target} ${ARG_DIR} "${ARG_LIBS}" found)
  if(NOT found)
    return()
  endif()
  korvana_register_test_runs(${target} xcb)
endfunction()
