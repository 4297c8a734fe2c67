# Draws the Windows icon afresh and compares it with the one kept in the tree.
execute_process(COMMAND ${ICONS} --ico ${OUT} 16 24 32 48 64 256 RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "morvex-icons failed")
endif()
file(SHA256 ${OUT} drawn)
file(SHA256 ${KEPT} kept)
if(NOT drawn STREQUAL kept)
  message(FATAL_ERROR "res/windows/Morvex.ico no longer matches the drawn icon; renew it with:\n"
                      "  cp ${OUT} ${KEPT}")
endif()
