# `make deb`: CPack packs what `cmake --install` puts below /usr into
# qkn-viewer_<version>_<arch>.deb. Library dependencies come from
# dpkg-shlibdeps; desktops register the launcher, the .qkn type and the icon
# through the triggers of their own packages, so no maintainer scripts.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/SourceDate.cmake)

set(QKN_PACKAGE_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/qkn-viewer)
set(QKN_PACKAGE_MAINTAINER "qkn-viewer developers <developers@qkn-viewer.invalid>")

# Debian wants a copyright file and a compressed, timestamp-free changelog,
# its entry dated by the sources.
set(QKN_CHANGELOG_GZ ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../data/changelog.in
               ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
execute_process(COMMAND gzip -9 -n -c ${CMAKE_CURRENT_BINARY_DIR}/changelog
                OUTPUT_FILE ${QKN_CHANGELOG_GZ})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/../data/copyright ${QKN_CHANGELOG_GZ}
        DESTINATION ${QKN_PACKAGE_DOC_DIR})

# lintian takes any .html file for documentation; the reader's page is the
# program's data (the override says why).
if(QKN_WEB_READER_FILE)
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/../data/qkn-viewer.lintian-overrides
            DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME qkn-viewer)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qkn-viewer)
set(CPACK_PACKAGE_VENDOR "qkn-viewer developers")
set(CPACK_PACKAGE_CONTACT ${QKN_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for interactive story documents (.qkn)")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Shows .qkn story files (versions 1.0 to 4.0) one page at a time in the\n\
story's own fonts, with speech, comments, pictures and choices that lead\n\
from page to page. Its command line can also check a story, print it as\n\
JSON or as a story map in Graphviz DOT, and draw a page into a PNG file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A reader of story documents, as the launcher's Office;Viewer; categories say.
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# CPack adds the libraries dpkg-shlibdeps finds. Qt loads its platform
# plugins at run time, where dpkg-shlibdeps cannot see them: libqt6gui6 holds
# xcb, offscreen and linuxfb itself but only recommends qt6-qpa-plugins (VNC,
# TUIO touch), which an install without Recommends would leave out.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
# Stories name Windows fonts; Liberation has metric-compatible ones. Reading
# aloud speaks through Qt's speech-dispatcher plugin, which no library links.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-liberation, qt6-speech-speechd-plugin, speech-dispatcher, speech-dispatcher-espeak-ng")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The staging tree made as Debian ships it, by scripts that CPack runs on it
# before packing: programs stripped, manual pages compressed.
set(CPACK_QKN_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripBinaries.cmake
                            ${CMAKE_CURRENT_LIST_DIR}/CompressManPages.cmake)
# Every packing of one commit gives the same bytes (PackageDate.cmake).
set(CPACK_QKN_SOURCE_DATE_EPOCH ${QKN_SOURCE_DATE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/PackageDate.cmake)
include(CPack)
