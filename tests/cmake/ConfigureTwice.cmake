# Configures the source tree twice into a scratch build folder and fails when the
# second configure touched anything that the compile or link steps depend on: a
# rewritten file there would rebuild the game, and rerun the data builder, at every
# start of ./play.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -P ConfigureTwice.cmake
cmake_policy(VERSION 3.16)
file(REMOVE_RECURSE ${WORK_DIR})

function(configure)
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR} -G ${GENERATOR}
                            -DKORVANE_SDL=OFF
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "configure failed: ${err}")
    endif()
endfunction()

function(build_inputs out)
    file(GLOB_RECURSE files LIST_DIRECTORIES false
         ${WORK_DIR}/*.cpp ${WORK_DIR}/*.h ${WORK_DIR}/*/flags.make ${WORK_DIR}/*/link.txt
         ${WORK_DIR}/*/build.make)
    set(stamps "")
    foreach(f ${files})
        file(TIMESTAMP ${f} t "%s")
        list(APPEND stamps "${f}@${t}")
    endforeach()
    set(${out} "${stamps}" PARENT_SCOPE)
endfunction()

configure()
build_inputs(first)
list(LENGTH first count)
if(count EQUAL 0)
    message(FATAL_ERROR "no build files found in ${WORK_DIR}")
endif()
# Time stamps count in whole seconds.
execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 1.1)
configure()
build_inputs(second)
file(REMOVE_RECURSE ${WORK_DIR})
if(NOT first STREQUAL second)
    foreach(entry ${second})
        if(NOT entry IN_LIST first)
            string(REGEX REPLACE "@[0-9]+$" "" name "${entry}")
            message(SEND_ERROR "written again by the second configure: ${name}")
        endif()
    endforeach()
    message(FATAL_ERROR "the second configure changed build inputs")
endif()
message(STATUS "${count} build inputs unchanged by a second configure")
