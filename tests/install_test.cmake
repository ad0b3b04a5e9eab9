# Installs the build into a staging folder, as `make install DESTDIR=... PREFIX=...`
# does, and checks what lands where.
file(REMOVE_RECURSE "${STAGE}")
set(ENV{DESTDIR} "${STAGE}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix /opt/vrxu
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "install failed: ${status}")
endif()
foreach(path bin/vrxu share/man/man1/vrxu.1)
  if(NOT EXISTS "${STAGE}/opt/vrxu/${path}")
    message(FATAL_ERROR "${path} was not installed under the prefix")
  endif()
endforeach()
execute_process(COMMAND "${STAGE}/opt/vrxu/bin/vrxu" --version OUTPUT_VARIABLE version
                RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT version MATCHES "^vrxu [0-9]")
  message(FATAL_ERROR "the installed vrxu does not run: ${status} ${version}")
endif()
file(REMOVE_RECURSE "${STAGE}")
