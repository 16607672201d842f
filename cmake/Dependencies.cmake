# Libraries from Debian's packages, grouped by the subsystem that uses them.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
# libcurl: also the platform web view (its transfers run on the main thread). libsecret-1: the desktop's
# secret service, where the credential store keeps its key.
pkg_check_modules(EMDEP REQUIRED IMPORTED_TARGET
  egl glesv2 freetype2 fontconfig libwebp tinyxml2 minizip sdl2 libcurl libsecret-1)
pkg_check_modules(EXTDEP REQUIRED IMPORTED_TARGET openal sndfile libcurl)
pkg_check_modules(BWDEP REQUIRED IMPORTED_TARGET sqlite3 openssl)

add_library(Deps::engine INTERFACE IMPORTED)
target_link_libraries(Deps::engine INTERFACE PkgConfig::EMDEP ZLIB::ZLIB PNG::PNG JPEG::JPEG Threads::Threads ${CMAKE_DL_LIBS})

add_library(Deps::extensions INTERFACE IMPORTED)
target_link_libraries(Deps::extensions INTERFACE PkgConfig::EXTDEP Threads::Threads)
# RapidJSON is header-only.
target_compile_definitions(Deps::extensions INTERFACE RAPIDJSON_HAS_STDSTRING=1)

add_library(Deps::brightwork INTERFACE IMPORTED)
target_link_libraries(Deps::brightwork INTERFACE PkgConfig::BWDEP Threads::Threads)
# RapidXML ships its headers under /usr/include/rapidxml.
target_include_directories(Deps::brightwork INTERFACE /usr/include/rapidxml)

# The channel SDK: HTTP, DES and MD5 (OpenSSL 3's legacy provider), its SQLite file.
pkg_check_modules(LUMODEP REQUIRED IMPORTED_TARGET libcurl openssl sqlite3 tinyxml2 libpcre2-8)
add_library(Deps::lumosdk INTERFACE IMPORTED)
target_link_libraries(Deps::lumosdk INTERFACE PkgConfig::LUMODEP Threads::Threads)
target_compile_definitions(Deps::lumosdk INTERFACE RAPIDJSON_HAS_STDSTRING=1)
