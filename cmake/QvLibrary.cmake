# qv_precompile(TARGET KIND): precompiles the headers most of the target's units include. KIND core
# (Qt Core and the standard library: the layers that use no widgets), widgets (also Qt Widgets),
# test (also GoogleTest and GoogleMock). A unit still includes what it uses: the list only saves
# parsing, and a build with QV_PCH off proves the includes.
function(qv_precompile target kind)
  if(NOT QV_PCH)
    return()
  endif()
  set(headers <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <functional> <map> <memory>
    <mutex> <optional> <string> <thread> <utility> <vector>
    <QByteArray> <QCoreApplication> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QHash> <QList>
    <QMap> <QObject> <QPointer> <QString> <QStringList> <QThread> <QTimer> <QVariant>)
  if(kind STREQUAL "widgets" OR kind STREQUAL "test")
    list(APPEND headers <QAction> <QApplication> <QComboBox> <QDialog> <QKeyEvent> <QLabel>
      <QMenu> <QPushButton> <QWidget>)
  endif()
  if(kind STREQUAL "test")
    list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# qv_reuse_precompiled(TARGET OWNER): TARGET uses OWNER's precompiled header instead of building
# its own copy of the same headers (each copy costs as much as a large unit). OWNER's compile
# definitions must be a subset of TARGET's (gcc rejects a header built with a macro the unit lacks):
# a definition only one of OWNER's units needs goes on that source file, not on OWNER.
function(qv_reuse_precompiled target owner)
  if(QV_PCH)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
endfunction()

# qv_folder_headers(TARGET): TARGET and whatever links it see the current folder's headers, and only
# those: each folder's headers are reached through a directory of the build tree holding that one
# folder (a link to it). A library sees its own folder and the folders of the libraries it links,
# so an include of a higher folder's header fails to compile instead of only breaking the layering.
function(qv_folder_headers target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${PROJECT_BINARY_DIR}/folder_headers/${folder})
  if(NOT EXISTS ${root}/${folder})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# qv_folder_library(NAME DEPS...): a static library of every .cpp in the current folder and its subfolders
# (less the files named in QV_LIBRARY_EXCLUDE, full paths).
function(qv_folder_library name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(QV_LIBRARY_EXCLUDE)
    list(REMOVE_ITEM srcs ${QV_LIBRARY_EXCLUDE})
  endif()
  add_library(${name} STATIC ${srcs})
  qv_folder_headers(${name})
  target_link_libraries(${name} PUBLIC ${ARGN})
  # The libraries with widgets share the one built for the lowest of them (every other links it,
  # so has at least its definitions).
  if(name STREQUAL "qv_formats")
    # A few units on Qt Core alone: the widgets' header would not fit them, and one of its own
    # would cost more than it saves.
  elseif(name STREQUAL "qv_engine")
    qv_precompile(${name} core)
  elseif(name STREQUAL "qv_platform")
    qv_precompile(${name} widgets)
  else()
    qv_reuse_precompiled(${name} qv_platform)
  endif()
endfunction()

# qv_test_executable(NAME [SERIAL] SOURCES srcs... LIBS libs...): a GoogleTest executable whose
# tests CTest runs headless, with sound going nowhere unless a test asks for a file sink.
# SERIAL: its tests play in real time, so each runs alone (RUN_SERIAL) and has a longer limit; a
# busy machine must not starve their sound or their deadlines.
# The limits catch a hang, not slowness: the longest test takes a tenth of its limit on a loaded
# machine. Under the sanitizers everything runs several times slower (GStreamer's and FluidSynth's
# start-up most), so the limits are doubled there rather than for every build.
function(qv_test_executable name)
  cmake_parse_arguments(T "SERIAL" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE qv_test_support ${T_LIBS})
  # One precompiled test header for every test executable (tests/CMakeLists.txt builds it).
  qv_reuse_precompiled(${name} qv_test_support)
  # Test files compile eight to a unit: the test headers and the templates they instantiate are
  # parsed once for eight files instead of once each, which halves what the tests cost to build.
  # A file whose file-local names clash with another's stays a unit of its own
  # (QV_TESTS_OWN_UNIT, tests/CMakeLists.txt).
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  foreach(src ${T_SOURCES})
    get_filename_component(full ${src} ABSOLUTE)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${full})
    if(rel IN_LIST QV_TESTS_OWN_UNIT)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  set(limit 120)
  set(serial)
  if(T_SERIAL)
    set(limit 180)
    set(serial RUN_SERIAL TRUE)
  endif()
  if(QV_SANITIZE)
    math(EXPR limit "${limit} * 2")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUAVERMOOR_AUDIO_SINK=fakesink;QUAVERMOOR_SYNTH_DRIVER=null"
    TIMEOUT ${limit} ${serial})
endfunction()

# qv_test_folder(NAME LIBS...): one test executable of every .cpp in the current folder, less the
# *_realtime_test.cpp files: those build into NAME_realtime, whose tests run alone (see SERIAL above).
# A test belongs in a *_realtime_test.cpp file when it needs the wall clock (real media playing, a
# real sound thread); one that can take a virtual clock takes it and stays with the others.
function(qv_test_folder name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # A subfolder with a CMakeLists.txt of its own makes a test executable of its own.
  file(GLOB_RECURSE own CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(lists ${own})
    get_filename_component(sub ${lists} DIRECTORY)
    foreach(src ${srcs})
      string(FIND "${src}" "${sub}/" at)
      if(at EQUAL 0)
        list(REMOVE_ITEM srcs ${src})
      endif()
    endforeach()
  endforeach()
  set(realtime ${srcs})
  list(FILTER realtime INCLUDE REGEX "_realtime_test\\.cpp$")
  list(FILTER srcs EXCLUDE REGEX "_realtime_test\\.cpp$")
  if(srcs)
    qv_test_executable(${name} SOURCES ${srcs} LIBS ${ARGN})
  endif()
  if(realtime)
    qv_test_executable(${name}_realtime SERIAL SOURCES ${realtime} LIBS ${ARGN})
  endif()
endfunction()
