# One date for everything a build stamps: the changelog entry, the manual
# page, the release in the metainfo and the times of the packaged files. It is
# SOURCE_DATE_EPOCH when set, else the time of the last commit, so that two
# builds of one commit make the same package; string(TIMESTAMP) reads it.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    find_package(Git QUIET)
    if(GIT_FOUND)
        execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                        OUTPUT_VARIABLE QKN_COMMIT_TIME OUTPUT_STRIP_TRAILING_WHITESPACE
                        RESULT_VARIABLE QKN_GIT_STATUS ERROR_QUIET)
        if(QKN_GIT_STATUS EQUAL 0 AND QKN_COMMIT_TIME MATCHES "^[0-9]+$")
            set(ENV{SOURCE_DATE_EPOCH} ${QKN_COMMIT_TIME})
        endif()
    endif()
endif()
# Without either (sources outside git), today: the package still builds.
string(TIMESTAMP QKN_SOURCE_DATE_EPOCH "%s" UTC)
string(TIMESTAMP QKN_SOURCE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP QKN_SOURCE_DATE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
