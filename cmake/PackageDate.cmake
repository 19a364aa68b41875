# Read by cpack when it runs: file times and the archive's own dates follow
# SOURCE_DATE_EPOCH, which CPack's DEB generator honours; a plain `cpack`
# takes the sources' date that CMake found.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(ENV{SOURCE_DATE_EPOCH} ${CPACK_QKN_SOURCE_DATE_EPOCH})
endif()
