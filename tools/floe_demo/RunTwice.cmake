# Runs the demo headless twice, in two processes, with the same seed and script; the
# screenshots and dumps must be byte-identical. -DDEMO=<floe_demo> -DOUT=<folder>
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/first ${OUT}/second)
file(WRITE ${OUT}/script.txt
"# taps spawn sparks of random colour and size: the seed decides them
wait 0.5
tap 320 700
drag 100 300 540 900 0.4
tap 200 200
wait 0.25
screenshot frame.png
dump scene.json
background
wait 1
foreground
wait 0.1
dump after.json
")
foreach(run first second)
  execute_process(
    COMMAND ${DEMO} --script ${OUT}/script.txt --seed 7 --data ${OUT}/${run}/data
    WORKING_DIRECTORY ${OUT}/${run}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the ${run} run ended with status ${status}")
  endif()
endforeach()
foreach(file frame.png scene.json after.json)
  if(NOT EXISTS ${OUT}/first/${file})
    message(FATAL_ERROR "${file} was not written")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/first/${file} ${OUT}/second/${file}
                  RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${file} differs between two runs with the same seed and script")
  endif()
endforeach()
file(READ ${OUT}/first/scene.json dump)
if(NOT dump MATCHES "\"spark\"")
  message(FATAL_ERROR "the taps left no spark in the dump")
endif()
