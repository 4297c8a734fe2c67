# Windows resources and static Qt plugins for every program of the tree.
#
# Each executable gets a manifest (UTF-8 code page, per-monitor DPI awareness,
# common controls 6), the program icon and version information. Programs that
# link Qt Gui get the windows platform plugin and the image formats (those of
# qtbase, and WebP and TIFF built on top of it by scripts/windows-qt.sh); tests
# and benchmarks get the offscreen platform as well. The plugins are imported
# only as properties, so a program without Qt stays without it.
#
# morvex_windows_programs() is called once at the end of the top-level list
# and walks all folders, so programs of new folders are covered as well. A
# program may set the property MORVEX_DESCRIPTION for its version text.

set(MORVEX_WINDOWS_RES ${CMAKE_CURRENT_LIST_DIR}/../res/windows)
set(MORVEX_WINDOWS_PLUGINS Qt6::QWindowsIntegrationPlugin Qt6::QICOPlugin Qt6::QJpegPlugin Qt6::QGifPlugin
    Qt6::QWebpPlugin Qt6::QTiffPlugin)
set(MORVEX_WINDOWS_TEST_PLUGINS Qt6::QOffscreenIntegrationPlugin)

function(morvex_windows_program target)
  get_target_property(description ${target} MORVEX_DESCRIPTION)
  if(NOT description)
    set(description ${target})
  endif()
  get_target_property(source_dir ${target} SOURCE_DIR)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${source_dir})

  set(MORVEX_RC_NAME ${target})
  set(MORVEX_RC_FILE ${target}.exe)
  set(MORVEX_RC_DESCRIPTION "${description}")
  set(MORVEX_VERSION_DOTS ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0)
  set(MORVEX_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},0,0)
  set(dir ${CMAKE_BINARY_DIR}/windows-res/${target})
  set(MORVEX_RC_MANIFEST ${dir}/${target}.manifest)
  set(MORVEX_RC_ICON ${MORVEX_WINDOWS_RES}/Morvex.ico)
  configure_file(${MORVEX_WINDOWS_RES}/Morvex.manifest.in ${MORVEX_RC_MANIFEST} @ONLY)
  configure_file(${MORVEX_WINDOWS_RES}/program.rc.in ${dir}/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${dir}/${target}.rc)
  set_property(SOURCE ${dir}/${target}.rc TARGET_DIRECTORY ${target} APPEND PROPERTY
               OBJECT_DEPENDS ${MORVEX_RC_MANIFEST} ${MORVEX_RC_ICON})

  set(plugins ${MORVEX_WINDOWS_PLUGINS})
  if(folder MATCHES "^(tests|bench)(/|$)")
    list(APPEND plugins ${MORVEX_WINDOWS_TEST_PLUGINS})
  endif()
  qt_import_plugins(${target} INCLUDE ${plugins})
endfunction()

function(morvex_windows_programs_in dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    if(type STREQUAL "EXECUTABLE" AND NOT imported)
      morvex_windows_program(${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    morvex_windows_programs_in(${sub})
  endforeach()
endfunction()

function(morvex_windows_programs)
  if(WIN32)
    morvex_windows_programs_in(${PROJECT_SOURCE_DIR})
  endif()
endfunction()
