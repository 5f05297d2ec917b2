# Unity builds: most of a compile is code generation of the same inline and template code (containers,
# reflection, delegates) in every translation unit, so each target compiles its .cpp files in batches:
# the files of one top-level folder (Actor/, Net/, ...), in path order, DAV_UNITY_BATCH at a time. Adding
# a file rebuilds only its folder's batches.
#
# The rule for every .cpp, since the files of a folder share one translation unit:
# - names it keeps to itself (anonymous namespace, `static`) are unique within its folder of the
#   module, e.g. prefixed with the file's subject (`GDataTableRegistered`, not `GRegistered`);
# - a macro it #defines is #undef'd at its end;
# - no file-level `using namespace` that another file's code could pick an overload through.
# Breaking it fails loudly, never silently: configuring stops on a file-local function name or a
# macro that another file of the folder could see (dav_unity_check below, a scan of column-0 lines);
# two definitions of one name do not compile ("redefinition"); and a file-local function that another
# file's overload replaced is left unused, an error here (-Werror=unused-function).
# A file that cannot follow the rule opts out (it is then compiled alone):
#   set_source_files_properties(X.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# Files with their own compile definitions or options are compiled alone anyway. -DDAV_UNITY=OFF builds
# every file alone (it shows a file that leans on an include another file of its batch made).
option(DAV_UNITY "Compile each target's sources in batches (unity build)" ON)
set(DAV_UNITY_BATCH 8 CACHE STRING "Source files per unity batch")
# A module's batch also ends before it passes this many bytes of source: a change to one game file
# then recompiles a batch of about half a minute, not one of over a minute.
set(DAV_UNITY_MODULE_BYTES 80000 CACHE STRING "Source bytes at most per unity batch of a module (0: no limit)")

# dav_unity(TARGET [MAX_BYTES]): MAX_BYTES caps a batch's source bytes as well as its file count
function(dav_unity target)
  set(max_bytes 0)
  if(ARGC GREATER 1)
    set(max_bytes ${ARGV1})
  endif()
  if(DAV_UNITY)
    # deferred to the end of the folder's CMakeLists, so per-file properties set after dav_module count
    cmake_language(EVAL CODE "cmake_language(DEFER CALL dav_unity_generate ${target} ${max_bytes})")
  endif()
endfunction()

# dav_unity_check(SRC NAMES_VAR): the file-local function names SRC defines (static functions, functions
# directly in an anonymous namespace, found on column-0 lines of the Allman style); stops configuring on
# a macro SRC #defines and never #undefs, which would reach the files after it in its batch.
function(dav_unity_check src out)
  file(STRINGS ${src} directives REGEX "^[ \t]*#[ \t]*(define|undef)[ \t]")
  foreach(d ${directives})
    if(d MATCHES "^[ \t]*#[ \t]*define[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
      set(macro ${CMAKE_MATCH_1})
      if(NOT directives MATCHES "#[ \t]*undef[ \t]+${macro}([^A-Za-z0-9_]|$)")
        message(FATAL_ERROR "${src}: #define ${macro} without #undef ${macro} at the end of the file "
                            "(unity builds: see cmake/Module.cmake)")
      endif()
    endif()
  endforeach()
  file(STRINGS ${src} lines REGEX "^[^ \t/#]")
  set(names)
  set(depth 0)
  set(anon -1)
  set(anon_next OFF)
  foreach(line ${lines})
    if(line MATCHES "^namespace[ \t]*({.*)?$")
      if(line MATCHES "{")
        math(EXPR depth "${depth} + 1")
        set(anon ${depth})
      else()
        set(anon_next ON)
      endif()
      continue()
    endif()
    if(line MATCHES "^}")
      if(depth EQUAL anon)
        set(anon -1)
      endif()
      if(depth GREATER 0)
        math(EXPR depth "${depth} - 1")
      endif()
      continue()
    endif()
    if(line MATCHES "{[ \t]*$" AND NOT line MATCHES "}")
      math(EXPR depth "${depth} + 1")
      if(anon_next AND line MATCHES "^{")
        set(anon ${depth})
      endif()
      set(anon_next OFF)
      if(line MATCHES "^{")
        continue()
      endif()
    endif()
    set(anon_next OFF)
    if(NOT (line MATCHES "^static[ \t]" OR (anon GREATER -1 AND depth EQUAL anon)))
      continue()
    endif()
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_:<>,*& \t]*[ \t*&])?([A-Za-z_][A-Za-z0-9_]*)[ \t]*\\(")
      set(name ${CMAKE_MATCH_2})
      if(NOT name MATCHES "^(if|for|while|switch|return|sizeof|decltype|operator|[A-Z0-9_]+)$"
         AND NOT line MATCHES "::${name}[ \t]*\\(")
        list(APPEND names ${name})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# writes the batch gathered so far (a macro: it works on dav_unity_generate's variables)
macro(dav_unity_write_batch)
  set(out ${out_dir}/${group}_${batch}.cpp)
  file(CONFIGURE OUTPUT ${out} CONTENT "// generated: ${target}, folder ${group}\n${content}" @ONLY)
  list(APPEND unity_sources ${out})
  math(EXPR batch "${batch} + 1")
  set(count 0)
  set(bytes 0)
  set(content "")
endmacro()

function(dav_unity_generate target max_bytes)
  get_target_property(sources ${target} SOURCES)
  get_target_property(src_dir ${target} SOURCE_DIR)
  set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}.unity)
  set(groups)
  foreach(src ${sources})
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    get_source_file_property(skip ${src} SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(defs ${src} COMPILE_DEFINITIONS)
    get_source_file_property(opts ${src} COMPILE_OPTIONS)
    if(skip OR defs OR opts)
      continue()
    endif()
    file(RELATIVE_PATH rel ${src_dir} ${src})
    string(REGEX MATCH "^[^/]+/" group "${rel}")
    string(REPLACE "/" "" group "${group}")
    if(group STREQUAL "")
      set(group root)
    endif()
    list(APPEND groups ${group})
    list(APPEND files_${group} ${src})
    dav_unity_check(${src} local_names)
    foreach(name ${local_names})
      if(DEFINED owner_${group}_${name})
        message(FATAL_ERROR "${src} and ${owner_${group}_${name}} both define a file-local '${name}': "
                            "one unity batch may hold both, give one a name of its own (cmake/Module.cmake)")
      endif()
      set(owner_${group}_${name} ${src})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES groups)
  set(unity_sources)
  foreach(group ${groups})
    list(SORT files_${group})
    set(batch 0)
    set(count 0)
    set(bytes 0)
    set(content "")
    list(LENGTH files_${group} total)
    foreach(src ${files_${group}})
      file(SIZE ${src} size)
      math(EXPR after "${bytes} + ${size}")
      if(count GREATER 0 AND max_bytes GREATER 0 AND after GREATER max_bytes)
        dav_unity_write_batch()
      endif()
      # relative to the batch file, so that the batch is the same text in every checkout (ccache)
      file(RELATIVE_PATH inc ${out_dir} ${src})
      string(APPEND content "#include \"${inc}\"\n")
      set_source_files_properties(${src} PROPERTIES HEADER_FILE_ONLY ON)
      math(EXPR count "${count} + 1")
      math(EXPR bytes "${bytes} + ${size}")
      math(EXPR total "${total} - 1")
      if(count EQUAL DAV_UNITY_BATCH OR total EQUAL 0)
        dav_unity_write_batch()
      endif()
    endforeach()
  endforeach()
  target_sources(${target} PRIVATE ${unity_sources})
  # -Wsubobject-linkage: a test fixture in an anonymous namespace is fine once its file is inside a batch
  target_compile_options(${target} PRIVATE -Werror=unused-function -Wno-subobject-linkage)
endfunction()

# dav_module(NAME DEPS ...): one static library per folder of Source/, every .cpp below it.
# Consumers link it whole so that classes registered by static objects are never dropped.
function(dav_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  dav_unity(${name} ${DAV_UNITY_MODULE_BYTES})
  if(DAV_SANITIZE)
    # The modules lightly optimised: the sanitizer suite runs about twice as fast, the checks still see
    # every access and the stack traces keep their lines. The test programs' own code stays unoptimised
    # (optimising it costs more compile time than it saves).
    target_compile_options(${name} PRIVATE -O1 -fno-optimize-sibling-calls)
  endif()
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
  # RESOURCE_LOCK: a name the program's tests hold while they run (a fixed port they bind)
  # COST: a shard's weight, so a fresh tree (no timings yet) starts the long shards first
  cmake_parse_arguments(ARG "" "RESOURCE_LOCK;COST" "MODULES" ${ARGN})
  set(props "")
  if(ARG_RESOURCE_LOCK)
    set(props RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  if(ARG_COST)
    list(APPEND props COST ${ARG_COST})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()  # a module whose tests are still to come
  endif()
  add_executable(${name} ${sources})
  dav_unity(${name})
  dav_link_modules(${name} ${ARG_MODULES})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock)
  # The test programs' own code is most of a cold build (their assertions expand to much code) and
  # none of its speed: optimised lightly, with line tables for stack traces, it compiles in half the
  # time. The modules they test keep the tree's optimisation and debug information.
  if(NOT DAV_SANITIZE AND NOT DAV_FUZZ)
    target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1 -g1>)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/Tests)
  target_link_libraries(${name} PRIVATE dav_test_main)
  # A process per test costs more to start than most tests take (under the sanitizers, with the leak
  # check at exit, about half a second): the program runs in shards (GoogleTest's own, every test in
  # exactly one), a process each, a shard per four source files. A test must stand what the tests
  # before it in its shard left behind; a single test runs alone with --gtest_filter.
  list(LENGTH sources count)
  math(EXPR shards "(${count} + 3) / 4")
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    add_test(NAME ${name}.Shard${index} COMMAND ${name} --gtest_also_run_disabled_tests
             WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    set_tests_properties(${name}.Shard${index} PROPERTIES
                         ENVIRONMENT "DAV_TEST=1;GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}" ${props})
  endforeach()
endfunction()
