# Fails when the engine core library calls into SDL's video, window or renderer functions:
# the core decodes images with SDL_image but opens no window.
#   cmake -DNM=nm -DLIB=libengine.a -P core_no_window.cmake
execute_process(COMMAND ${NM} -u ${LIB} OUTPUT_VARIABLE undefined RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot list the symbols of ${LIB}")
endif()
string(REGEX MATCHALL "SDL_(Init|InitSubSystem|VideoInit|CreateWindow[A-Za-z]*|CreateRenderer|GL_[A-Za-z]+|Render[A-Za-z]+|PollEvent|WaitEvent[A-Za-z]*)"
       window_calls "${undefined}")
if(window_calls)
  list(REMOVE_DUPLICATES window_calls)
  message(FATAL_ERROR "the engine core uses window functions: ${window_calls}")
endif()
message(STATUS "engine core: no window functions")
