# Run by CPack on its staging tree, after the install and before the packing. Debian keeps
# man pages, the changelog and any other document over 4 kB compressed by gzip -9, all
# but the copyright file; -n leaves the name and time out, so that the same tree packs into
# the same bytes. It finds whatever the install put there: a new program's man page needs
# nothing here.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
file(GLOB_RECURSE files "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
list(FILTER files INCLUDE REGEX "/share/(man/[^/]+|doc/[^/]+)/[^/]+$")
list(FILTER files EXCLUDE REGEX "\\.gz$|/doc/[^/]+/copyright$")
foreach(f IN LISTS files)
  file(SIZE "${f}" size)
  if(f MATCHES "/man/|/changelog$" OR size GREATER 4096)
    execute_process(COMMAND gzip -9nf "${f}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
