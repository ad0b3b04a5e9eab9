# Installs the build into a staging folder, as `make install DESTDIR=...` does, checks
# what lands where (stripped, and nothing outside the stage), then uninstalls it with
# the same DESTDIR and checks that nothing of it is left.
file(REMOVE_RECURSE "${STAGE}")
set(ENV{DESTDIR} "${STAGE}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --strip
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "install failed: ${status}")
endif()
file(GLOB_RECURSE installed RELATIVE "${STAGE}" "${STAGE}/*")
list(SORT installed)
set(expected "${PREFIX}/bin/vrxu;${PREFIX}/share/man/man1/vrxu.1")
string(REGEX REPLACE "^/" "" expected "${expected}")
string(REPLACE ";/" ";" expected "${expected}")
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "installed: ${installed}; expected: ${expected}")
endif()
execute_process(COMMAND "${STAGE}/${PREFIX}/bin/vrxu" --version OUTPUT_VARIABLE version
                RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT version MATCHES "^vrxu [0-9]")
  message(FATAL_ERROR "the installed vrxu does not run: ${status} ${version}")
endif()
execute_process(COMMAND readelf -S "${STAGE}/${PREFIX}/bin/vrxu" OUTPUT_VARIABLE sections
                RESULT_VARIABLE status)
if(status EQUAL 0 AND sections MATCHES "\\.debug_|\\.symtab")
  message(FATAL_ERROR "the installed vrxu is not stripped")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build "${BUILD}" --target uninstall
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "uninstall failed: ${status}")
endif()
file(GLOB_RECURSE left "${STAGE}/*")
if(left)
  message(FATAL_ERROR "uninstall left: ${left}")
endif()
file(REMOVE_RECURSE "${STAGE}")
