# Runs one scenario script against the game with a progress file of its own, so no test sees
# another's coins and no run touches the player's real save.
#   cmake -DGAME=<sports_game> -DSCRIPT=<file.scenario> -DWORKDIR=<dir> -P run_scenario.cmake
foreach(var GAME SCRIPT WORKDIR)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "run_scenario.cmake needs -D${var}=...")
  endif()
endforeach()

get_filename_component(name "${SCRIPT}" NAME_WE)
file(MAKE_DIRECTORY "${WORKDIR}")
set(store "${WORKDIR}/${name}.db")
# SQLite's side files and damaged copies of an earlier run count as state too.
file(GLOB leftovers "${store}" "${store}-*" "${store}.damaged-*")
if(leftovers)
  file(REMOVE ${leftovers})
endif()

# The game's output goes straight through, so CTest shows what the scenario printed.
execute_process(COMMAND "${GAME}" --headless --script "${SCRIPT}" --store "${store}"
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "scenario ${name} failed (exit ${result})")
endif()
