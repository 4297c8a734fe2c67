# The static libtiff built for the Windows Qt (scripts/windows-qt-formats.sh),
# installed as FindTIFF.cmake into the Qt's own module folder, which Qt puts
# on the module path: it is found in place of CMake's FindTIFF by the TIFF
# plugin and every program that imports it. A static libtiff needs zlib and
# libjpeg after it on the link line, which CMake's module does not know; its
# own exported target does. zlib is the MinGW root's static one, libjpeg the
# copy inside Qt.
if(TARGET TIFF::TIFF)
  set(TIFF_FOUND TRUE)
  return()
endif()

get_filename_component(_morvex_tiff_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB QUIET)
set(_morvex_tiff_jpeg "${_morvex_tiff_prefix}/lib/libQt6BundledLibjpeg.a")

if(ZLIB_FOUND AND EXISTS "${_morvex_tiff_jpeg}" AND EXISTS "${_morvex_tiff_prefix}/lib/cmake/tiff/TiffTargets.cmake")
  # The archive itself rather than Qt's target for it: Qt's build takes
  # TIFF::TIFF and all it names into its global scope, which it cannot do
  # with a target of its own made elsewhere.
  if(NOT TARGET JPEG::JPEG)
    add_library(JPEG::JPEG INTERFACE IMPORTED)
    target_link_libraries(JPEG::JPEG INTERFACE "${_morvex_tiff_jpeg}")
  endif()
  if(NOT TARGET CMath::CMath)
    add_library(CMath::CMath INTERFACE IMPORTED)  # MinGW: the C runtime holds the maths
  endif()
  include("${_morvex_tiff_prefix}/lib/cmake/tiff/TiffTargets.cmake")
  add_library(TIFF::TIFF INTERFACE IMPORTED)
  target_link_libraries(TIFF::TIFF INTERFACE TIFF::tiff)
  set(TIFF_INCLUDE_DIR "${_morvex_tiff_prefix}/include")
  set(TIFF_INCLUDE_DIRS "${TIFF_INCLUDE_DIR}")
  set(TIFF_LIBRARIES TIFF::TIFF)
  file(STRINGS "${TIFF_INCLUDE_DIR}/tiffvers.h" _morvex_tiff_version REGEX "^#define[\t ]+TIFFLIB_VERSION_STR[\t ]")
  string(REGEX REPLACE ".*Version +([^ \\\\]*).*" "\\1" TIFF_VERSION_STRING "${_morvex_tiff_version}")
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(TIFF REQUIRED_VARS TIFF_LIBRARIES TIFF_INCLUDE_DIR VERSION_VAR TIFF_VERSION_STRING)
unset(_morvex_tiff_prefix)
unset(_morvex_tiff_version)
unset(_morvex_tiff_jpeg)
