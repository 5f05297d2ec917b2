# dav_module(NAME DEPS ...): one static library per folder of Source/, every .cpp below it.
# Consumers link it whole so that classes registered by static objects are never dropped.
function(dav_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  # the modules among its dependencies, for dav_link_modules
  set(module_deps)
  foreach(d ${ARG_DEPS})
    get_property(is_module GLOBAL PROPERTY DAV_MODULE_${d} SET)
    if(is_module)
      list(APPEND module_deps ${d})
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY DAV_MODULE_${name} "${module_deps}")
endfunction()

# dav_link_modules(TARGET modules...): links the modules and every module below them, each whole and
# each once. Name them from the top layer down (RKGame before QEngine before Engine).
function(dav_link_modules target)
  set(pending ${ARGN})
  set(all)
  while(pending)
    list(POP_FRONT pending m)
    if(NOT m IN_LIST all)
      list(APPEND all ${m})
      get_property(deps GLOBAL PROPERTY DAV_MODULE_${m})
      list(APPEND pending ${deps})
    endif()
  endwhile()
  foreach(m ${all})
    target_link_libraries(${target} PRIVATE ${m})
    set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${m} WHOLE_ARCHIVE)
  endforeach()
endfunction()

# dav_test(NAME MODULES ...): one GoogleTest program from every .cpp below the current folder.
function(dav_test name)
  cmake_parse_arguments(ARG "" "" "MODULES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()  # a module whose tests are still to come
  endif()
  add_executable(${name} ${sources})
  dav_link_modules(${name} ${ARG_MODULES})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/Tests)
  target_link_libraries(${name} PRIVATE dav_test_main)
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "DAV_TEST=1")
endfunction()
