# cmake -DPROGRAM=... -DEMULATOR=a|b -DARGS=x|y -DEXPECTED=file -DACTUAL_DIR=dir -P compare_output.cmake
# Runs the program and compares its standard output with EXPECTED, byte for byte.
string(REPLACE "|" ";" emulator "${EMULATOR}")
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${emulator} ${PROGRAM} ${args}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
# A scenario that steers the platform stand-in cannot run where the facilities are the system's.
if(err MATCHES "the platform cannot be steered here")
  message(STATUS "QX-SKIP: the scenario steers the platform, which cannot be steered here")
  return()
endif()
file(READ "${EXPECTED}" want)
if(NOT out STREQUAL want)
  get_filename_component(name "${EXPECTED}" NAME)
  file(WRITE "${ACTUAL_DIR}/${name}.actual" "${out}")
  message(FATAL_ERROR "output differs from ${EXPECTED}\n"
    "(actual output in ${ACTUAL_DIR}/${name}.actual)\n"
    "--- actual ---\n${out}--- stderr ---\n${err}")
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "exit status ${rc}\n${err}")
endif()
