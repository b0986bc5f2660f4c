# Makes one sample file pair: runs the sample's script with ZOLT's scenario
# runner in a folder of its own, then keeps the backup and the track history
# its Ctrl-S saved (BKddhhmm.BK, TKddhhmm.HST) as NAME.BK and NAME.HST.
#   cmake -DZOLT=zolt -DNAME=MARTHON -DSCRIPT=MARTHON.zs -DDATA=data -DWORK=dir -DOUT=dir -P make_sample.cmake
foreach(var ZOLT NAME SCRIPT DATA WORK OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "make_sample.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}" "${OUT}")
execute_process(COMMAND "${ZOLT}" --script "${SCRIPT}" --dir "${WORK}" --data "${DATA}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCRIPT} ended with status ${status}:\n${out}${err}")
endif()

foreach(kind "BK;BK" "TK;HST")
  list(GET kind 0 prefix)
  list(GET kind 1 extension)
  file(GLOB saved "${WORK}/${prefix}[0-9][0-9][0-9][0-9][0-9][0-9].${extension}")
  list(LENGTH saved count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${SCRIPT} left ${count} ${prefix}ddhhmm.${extension} files, not one: ${saved}")
  endif()
  file(COPY_FILE "${saved}" "${OUT}/${NAME}.${extension}")
endforeach()
