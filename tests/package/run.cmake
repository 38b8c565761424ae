# Installs the build into a scratch prefix, then configures, builds and runs an outside program
# against it. PROGRAM names the program the consumer builds, ARGS its arguments (separated by
# spaces), EXPECT a line it must print.
if(NOT PROGRAM)
  set(PROGRAM consumer)
endif()
if(NOT EXPECT)
  set(EXPECT "scene3d package ok")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(rc)
  message(FATAL_ERROR "install failed: ${rc}")
endif()
# Only public headers are installed: none of them may bring in the kit's physics engine.
file(GLOB_RECURSE installed ${WORK_DIR}/prefix/include/*.h)
foreach(header IN LISTS installed)
  file(STRINGS ${header} bullet REGEX "#include [<\"](bt|Bullet|LinearMath|BulletCollision|BulletDynamics)")
  if(bullet)
    message(FATAL_ERROR "${header} reaches Bullet: ${bullet}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/build
    -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
    "-DCMAKE_C_FLAGS=${CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${CXX_FLAGS}"
  RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "configure of the outside program failed: ${rc}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build RESULT_VARIABLE rc)
if(rc)
  message(FATAL_ERROR "build of the outside program failed: ${rc}")
endif()
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND ${WORK_DIR}/build/${PROGRAM} ${args} WORKING_DIRECTORY ${WORK_DIR}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(rc OR NOT out MATCHES "${EXPECT}")
  message(FATAL_ERROR "outside program failed: ${rc} ${out}")
endif()
