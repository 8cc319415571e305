# Every third-party library as an imported target, found once for the whole tree.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark QUIET)
find_package(nlohmann_json 3.10 REQUIRED)

pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
# The shipped program takes ICU from its archives where the system has them
# (kickmora_program): three libraries fewer for the loader to map, relocate
# and bind at every start, and only the parts of ICU the program calls.
find_library(ICU_I18N_ARCHIVE NAMES libicui18n.a HINTS ${ICU_LIBRARY_DIRS})
find_library(ICU_UC_ARCHIVE NAMES libicuuc.a HINTS ${ICU_LIBRARY_DIRS})
find_library(ICU_DATA_ARCHIVE NAMES libicudata.a HINTS ${ICU_LIBRARY_DIRS})
if(ICU_I18N_ARCHIVE AND ICU_UC_ARCHIVE AND ICU_DATA_ARCHIVE)
  add_library(KickmoraICUArchives INTERFACE IMPORTED GLOBAL)
  target_include_directories(KickmoraICUArchives INTERFACE ${ICU_INCLUDE_DIRS})
  target_link_libraries(KickmoraICUArchives INTERFACE
    ${ICU_I18N_ARCHIVE} ${ICU_UC_ARCHIVE} ${ICU_DATA_ARCHIVE} ${CMAKE_DL_LIBS} Threads::Threads)
endif()
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
# libpng (Cairo's own) for PNGs written at the fastest compression.
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng zlib)
pkg_check_modules(PANGO REQUIRED IMPORTED_TARGET pangocairo pangoft2 fontconfig)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# GLib (which Pango loads anyway) parses URLs and makes digests, so a launch
# needs neither curl nor a crypto library for them.
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
# GIO talks to the desktop portal (the file chooser) over D-Bus.
pkg_check_modules(GIO REQUIRED IMPORTED_TARGET gio-2.0)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET
  libavformat libavcodec libavfilter libavutil libswscale libswresample)
pkg_check_modules(OPENSSL IMPORTED_TARGET openssl)
# Debian ships cpp-httplib as a compiled library: link it, do not just include it.
pkg_check_modules(CPP_HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)

find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
find_path(HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)
