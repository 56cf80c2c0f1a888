# One benchmark run as a test: it passes when the program ends with 0 and its output holds its
# summary line. No time is judged.
#   cmake -DPROGRAMA=<program> -DARGUMENTOS="<arguments>" -DRESUMEN=<regular expression> -P Comprueba.cmake
separate_arguments(_args UNIX_COMMAND "${ARGUMENTOS}")
execute_process(COMMAND "${PROGRAMA}" ${_args} RESULT_VARIABLE _rc OUTPUT_VARIABLE _salida ERROR_VARIABLE _errores)
message("${_salida}${_errores}")
if(NOT _rc STREQUAL "0")
  message(FATAL_ERROR "${PROGRAMA} ended with ${_rc}")
endif()
if(NOT _salida MATCHES "${RESUMEN}")
  message(FATAL_ERROR "${PROGRAMA} did not print its summary line (${RESUMEN})")
endif()
