# The editor's texts are written in Chinese in its sources (tr(),
# QCoreApplication::translate and QT_TRANSLATE_NOOP); each other language has
# a Qt Linguist file, res/translations/morvex_<language>.ts. The build turns
# each into a .qm file with Qt's host lrelease and builds it into the program
# as a Qt resource (the Windows build runs the same host tool), so the
# programs need no files beside them.
#
#   cmake --build build --target update_translations
#       runs lupdate over the editor's sources into the .ts files: new texts
#       come in unfinished, texts no longer in the sources are marked vanished.
#
# tests/translations checks that every text has a finished translation.

# The folders whose sources hold the editor's texts (morvex-tool's are English
# and not translated).
set(MORVEX_TRANSLATED_FOLDERS app ui res document toolkit)
set(MORVEX_TS_FILES ${PROJECT_SOURCE_DIR}/res/translations/morvex_en.ts)
set(MORVEX_SOURCE_LANGUAGE zh_CN)

function(morvex_find_linguist_tool var name)
  find_program(${var} ${name}
    HINTS ${QT_HOST_PATH}/lib/qt6/bin ${QT_HOST_PATH}/bin
    PATHS /usr/lib/qt6/bin
    NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ${var})
    message(FATAL_ERROR "${name} not found (Debian: apt-get install qt6-l10n-tools; "
                        "or pass -D${var}=/path/to/${name})")
  endif()
endfunction()

morvex_find_linguist_tool(MORVEX_LRELEASE lrelease)
morvex_find_linguist_tool(MORVEX_LUPDATE lupdate)

# The language of a .ts file from its name: morvex_en.ts gives en.
function(morvex_ts_language ts out)
  get_filename_component(name ${ts} NAME_WE)
  string(REGEX REPLACE "^morvex_" "" language ${name})
  set(${out} ${language} PARENT_SCOPE)
endfunction()

# The lupdate command line that brings a .ts file up to date with the
# sources, written into another file (output) when given.
function(morvex_lupdate_command ts output out)
  morvex_ts_language(${ts} language)
  set(folders)
  foreach(folder ${MORVEX_TRANSLATED_FOLDERS})
    list(APPEND folders ${PROJECT_SOURCE_DIR}/${folder})
  endforeach()
  # No source locations: the file changes only when a text does.
  set(${out} ${MORVEX_LUPDATE} -silent -locations none -no-ui-lines -source-language ${MORVEX_SOURCE_LANGUAGE}
             -target-language ${language} -I ${PROJECT_SOURCE_DIR} ${folders} -ts ${output} PARENT_SCOPE)
endfunction()

# Builds every .ts file into a .qm file and the .qm files into target as
# resources under :/morvex/translations/.
function(morvex_embed_translations target)
  set(qm_files)
  foreach(ts ${MORVEX_TS_FILES})
    get_filename_component(name ${ts} NAME_WE)
    set(qm ${CMAKE_CURRENT_BINARY_DIR}/translations/${name}.qm)
    add_custom_command(OUTPUT ${qm}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/translations
      COMMAND ${MORVEX_LRELEASE} -silent ${ts} -qm ${qm}
      DEPENDS ${ts}
      COMMENT "lrelease ${name}.ts"
      VERBATIM)
    set_source_files_properties(${qm} PROPERTIES QT_RESOURCE_ALIAS ${name}.qm GENERATED TRUE)
    list(APPEND qm_files ${qm})
  endforeach()
  qt_add_resources(${target} morvex_editor_translations PREFIX /morvex/translations FILES ${qm_files})
endfunction()

function(morvex_update_translations_target)
  set(commands)
  foreach(ts ${MORVEX_TS_FILES})
    morvex_lupdate_command(${ts} ${ts} command)
    list(APPEND commands COMMAND ${command})
  endforeach()
  add_custom_target(update_translations ${commands} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    COMMENT "lupdate: the editor's texts into res/translations" VERBATIM)
endfunction()
