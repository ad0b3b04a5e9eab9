# Removes what the installation put there: FILES, each under DESTDIR when it is set,
# as `cmake --install` placed it. Nothing else is touched.
foreach(file IN LISTS FILES)
  set(path "$ENV{DESTDIR}${file}")
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(STATUS "Removing: ${path}")
    file(REMOVE "${path}")
  endif()
endforeach()
