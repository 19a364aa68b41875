# Run by CPack on its staging folder before packing: strip the programs as
# dh_strip does. A plain strip keeps the .comment and .note sections, which
# only say which compiler ran.
if(NOT CPACK_QKN_STRIP)
    message(FATAL_ERROR "no strip program: install binutils")
endif()
file(GLOB QKN_PROGRAMS "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
foreach(program IN LISTS QKN_PROGRAMS)
    execute_process(COMMAND ${CPACK_QKN_STRIP} --remove-section=.comment --remove-section=.note
                            "${program}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "cannot strip ${program}")
    endif()
endforeach()
