# Run by CPack once the files are laid out for the package and before it is made: Debian keeps
# manual pages compressed (gzip -9n, without a name or time in the header, so the package
# is the same each time it is made).
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/share/man/*.[1-9]")
foreach(page ${pages})
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot compress ${page}")
  endif()
endforeach()
