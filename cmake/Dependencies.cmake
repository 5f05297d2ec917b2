# Every dependency is a Debian package; the README's commands install them.
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(nlohmann_json 3 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

# Debian builds cpp-httplib as a shared library (libcpp-httplib) with OpenSSL, zlib and brotli on; its
# header changes the classes' layout with those switches, so take its compile flags from pkg-config.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_library(dav_httplib INTERFACE)
target_link_libraries(dav_httplib INTERFACE PkgConfig::HTTPLIB OpenSSL::Crypto Threads::Threads)

# Debian's recastnavigation ships no CMake config: headers under recastnavigation/.
find_path(RECAST_INCLUDE_DIR recastnavigation/Recast.h REQUIRED)
add_library(dav_recast INTERFACE)
target_include_directories(dav_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR}/recastnavigation)
foreach(lib Recast Detour DetourCrowd DetourTileCache)
  find_library(RECAST_${lib}_LIBRARY ${lib} REQUIRED)
  target_link_libraries(dav_recast INTERFACE ${RECAST_${lib}_LIBRARY})
endforeach()

if(DAV_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(DAV_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
