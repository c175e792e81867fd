# Starts the desktop launcher with the command `make run` uses (LAUNCH, its words joined by
# "|"), adding a fresh data folder, the headless options and a script that takes a screenshot
# and a scene dump. Fails unless the run ends normally and leaves both. Run with cmake -P:
#   -DLAUNCH=<java|...|DesktopMain|--library|...> -DOUT=<scratch folder>
string(REPLACE "|" ";" launch "${LAUNCH}")
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(picture ${OUT}/launch.png)
set(dump ${OUT}/launch.json)
file(WRITE ${OUT}/script.txt "wait 1.5\nscreenshot ${picture}\ndump ${dump}\nquit\n")
execute_process(
  COMMAND ${launch} --data ${OUT}/data --headless --script ${OUT}/script.txt --latency 0
          --seed 1 --language en
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the launcher ended with ${status}\n${out}\n${err}")
endif()
if(NOT EXISTS ${picture} OR NOT EXISTS ${dump})
  message(FATAL_ERROR "the run left no screenshot or no scene dump\n${out}\n${err}")
endif()
file(READ ${picture} signature LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "${picture} is not a PNG")
endif()
file(READ ${dump} scene)
if(NOT scene MATCHES "\"ArmLogo\"")
  message(FATAL_ERROR "the launch scene's logo is not running:\n${scene}")
endif()
if(NOT EXISTS ${OUT}/data/calls.log)
  message(FATAL_ERROR "the host wrote no call log")
endif()
message(STATUS "the launcher ran the game headless: ${picture}")
