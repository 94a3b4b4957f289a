# Fails when the program loads the HTTP or TLS library as it starts: they belong to the game
# service's module, loaded only when a service is configured (4 MB of every other run).
#   cmake -DPROGRAM=match3 -P no_http_at_start.cmake
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE loaded RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot list the libraries of ${PROGRAM}")
endif()
string(REGEX MATCHALL "lib(cpp-httplib|ssl|crypto)[^ ]*" http "${loaded}")
if(http)
  message(FATAL_ERROR "the program loads ${http} as it starts")
endif()
message(STATUS "the program starts without the HTTP and TLS libraries")
