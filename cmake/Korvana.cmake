# Shared build rules: one static library per source folder, warnings as errors
# on our own code, optional sanitizers.

if(KORVANA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  # Line tables are all a sanitizer report needs; full debug information made
  # every test program a quarter of a gigabyte and a build tree some 15 GB.
  add_compile_options($<$<CONFIG:Debug>:-g1>)
  add_link_options(-fsanitize=address,undefined)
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

function(korvana_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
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
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE korvana_testsupport ${libs})
  korvana_warnings(${target})
  korvana_precompile(${target} TEST)
  set(${found} TRUE PARENT_SCOPE)
endfunction()

# korvana_add_test(<target> DIR <folder> [LIBS <targets>...])
# One GoogleTest executable per test folder; every test is registered with CTest,
# and the executable once more as a whole (<target>.WholeProcess): CTest runs each
# test in a process of its own, which hides state one test leaves to the next.
function(korvana_add_test target)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  korvana_test_executable(${target} ${ARG_DIR} "${ARG_LIBS}" found)
  if(NOT found)
    return()
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  add_test(NAME ${target}.WholeProcess COMMAND ${target})
  # The longest runs start first so that they overlap the single tests.
  set_tests_properties(${target}.WholeProcess PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen" COST 100000)
endfunction()

# korvana_add_gui_test(<target> DIR <folder> [LIBS <targets>...])
# Journeys through the real windows on a real X server: tools/test starts Xvfb
# and exports its DISPLAY; these tests run there on Qt's xcb platform, one at a
# time, since windows of two tests on one display would take each other's focus.
function(korvana_add_gui_test target)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  korvana_test_executable(${target} ${ARG_DIR} "${ARG_LIBS}" found)
  if(NOT found)
    return()
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb" LABELS gui RESOURCE_LOCK xdisplay)
  add_test(NAME ${target}.WholeProcess COMMAND ${target})
  set_tests_properties(${target}.WholeProcess PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb" LABELS gui RESOURCE_LOCK xdisplay)
endfunction()
