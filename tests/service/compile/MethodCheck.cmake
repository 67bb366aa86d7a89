# cmake -DCXX=<compiler> -DSOURCE=<ServiceMethod.cpp> -DINCLUDES=<dirs> -P MethodCheck.cmake
# The method of a service call is 0 or 1 at compile time: case 0 compiles;
# 2, -1 and a value known only at run time do not, each for that reason.
set(flags -std=c++20 -fsyntax-only)
foreach(dir IN LISTS INCLUDES)
  list(APPEND flags -I${dir})
endforeach()

function(compile case result output)
  execute_process(COMMAND ${CXX} ${flags} -DCASE=${case} ${SOURCE}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${result} ${rc} PARENT_SCOPE)
  set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()

compile(0 rc out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "0 and 1 should make a method:\n${out}")
endif()
foreach(case 1 2)
  compile(${case} rc out)
  if(rc EQUAL 0 OR NOT out MATCHES "method_must_be_0_for_GET_or_1_for_POST")
    message(FATAL_ERROR "case ${case}: a number other than 0 or 1 should not compile as a method:\n${out}")
  endif()
endforeach()
compile(3 rc out)
if(rc EQUAL 0 OR NOT out MATCHES "constant expression")
  message(FATAL_ERROR "a method known only at run time should not compile:\n${out}")
endif()
message(STATUS "service methods: 0 and 1 compile; 2, -1 and a run-time value do not")
