# qv_folder_library(NAME DEPS...): a static library of every .cpp in the current folder and its subfolders
# (less the files named in QV_LIBRARY_EXCLUDE, full paths).
function(qv_folder_library name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(QV_LIBRARY_EXCLUDE)
    list(REMOVE_ITEM srcs ${QV_LIBRARY_EXCLUDE})
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
endfunction()

# qv_test_folder(NAME LIBS...): one test executable of every .cpp in the current folder.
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
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE qv_test_support ${ARGN})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUAVERMOOR_AUDIO_SINK=fakesink;QUAVERMOOR_SYNTH_DRIVER=null"
    TIMEOUT 120)
endfunction()
