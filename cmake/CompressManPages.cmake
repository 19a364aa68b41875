# Run by CPack on its staging folder before packing: gzip every manual page
# without a timestamp, so that the package is the same from build to build.
file(GLOB_RECURSE QKN_MAN_PAGES "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man*/*.[1-9]")
foreach(page IN LISTS QKN_MAN_PAGES)
    execute_process(COMMAND gzip -9 -n -f "${page}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cannot compress ${page}")
    endif()
endforeach()
