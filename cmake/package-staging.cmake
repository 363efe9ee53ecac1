# Run by CPack on its staging folder before it packs: compresses the man
# pages and the change log, as Debian policy asks, and adds lintian's
# override for the static binary.
set(usr ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr)
file(GLOB_RECURSE plain ${usr}/share/man/*.[1-9] ${usr}/share/doc/*/changelog)
foreach(file IN LISTS plain)
  execute_process(COMMAND gzip -9n ${file} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
               ${usr}/share/lintian/overrides/morvelin COPYONLY)
