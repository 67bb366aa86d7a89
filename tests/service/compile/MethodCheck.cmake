# cmake -DCXX=<compiler> -DCASE=<n> -DSOURCE=<ServiceMethod.cpp> -DINCLUDES=<dirs> -P MethodCheck.cmake
# The method of a service call is 0 or 1 at compile time: case 0 (0, 1, kPOST,
# a constant) compiles; 2 (case 1), -1 (case 2) and a value known only at run
# time (case 3) do not, each for that reason.
set(flags -std=c++20 -fsyntax-only)
foreach(dir IN LISTS INCLUDES)
  list(APPEND flags -I${dir})
endforeach()
execute_process(COMMAND ${CXX} ${flags} -DCASE=${CASE} ${SOURCE}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(out "${out}${err}")

if(CASE EQUAL 0)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "0 and 1 should make a method:\n${out}")
  endif()
elseif(CASE EQUAL 3)
  if(rc EQUAL 0 OR NOT out MATCHES "constant expression")
    message(FATAL_ERROR "a method known only at run time should not compile:\n${out}")
  endif()
else()
  if(rc EQUAL 0 OR NOT out MATCHES "method_must_be_0_for_GET_or_1_for_POST")
    message(FATAL_ERROR "a number other than 0 or 1 should not compile as a method:\n${out}")
  endif()
endif()
