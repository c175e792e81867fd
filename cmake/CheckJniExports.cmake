# Compares the AppActivity native entry points exported by the library with those declared by
# the host (the header javac -h writes), and checks that the engine's loop entry is exported too.
# Run with cmake -P:
#   -DNM=<nm> -DLIBRARY=<libtumblo.so> -DHEADER=<com_quillbox_Tumblo_AppActivity.h> -DOUT=<dir>
# Writes the sorted lists to OUT.
set(prefix "Java_com_quillbox_Tumblo_AppActivity_")

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "${prefix}[A-Za-z0-9_]+" exported "${symbols}")
list(REMOVE_DUPLICATES exported)
list(SORT exported)
list(JOIN exported "\n" exported_text)
file(WRITE ${OUT}/jni_exported.txt "${exported_text}\n")
list(LENGTH exported exported_count)
message(STATUS "${exported_count} entry points exported (${OUT}/jni_exported.txt)")

if(NOT EXISTS "${HEADER}")
  message(FATAL_ERROR "no host header at ${HEADER}: build the host (target tumblo_host_jar)")
endif()
file(READ ${HEADER} header)
string(REGEX MATCHALL "${prefix}[A-Za-z0-9_]+" declared "${header}")
list(REMOVE_DUPLICATES declared)
list(SORT declared)
list(JOIN declared "\n" declared_text)
file(WRITE ${OUT}/jni_declared.txt "${declared_text}\n")

set(missing ${declared})
list(REMOVE_ITEM missing ${exported})
set(extra ${exported})
list(REMOVE_ITEM extra ${declared})
if(missing OR extra)
  message(FATAL_ERROR "entry points differ\n  declared by the host, not exported: ${missing}\n"
                      "  exported, not declared by the host: ${extra}")
endif()
# The launcher starts the game through the engine's Java entry, which the library must carry.
foreach(entry runLoop backPressed)
  if(NOT symbols MATCHES "Java_floe_Engine_${entry}")
    message(FATAL_ERROR "the library does not export Java_floe_Engine_${entry} (floe.Engine.${entry})")
  endif()
endforeach()
message(STATUS "the library exports exactly the host's ${exported_count} native methods")
