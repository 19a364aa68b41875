# Desktop integration: the launcher, the .qkn file type, the icons, the
# AppStream metainfo and the manual page, placed where freedesktop.org
# desktops, software centres and man look for them, and the web reader where
# the program finds it. The binary itself is installed by the root
# CMakeLists.txt.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/SourceDate.cmake)

set(QKN_DATA_DIR ${CMAKE_CURRENT_LIST_DIR}/../data)
set(QKN_APPSTREAM_ID org.example.qkn_viewer)
set(QKN_ICON_DIR ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

install(FILES ${QKN_DATA_DIR}/qkn-viewer.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QKN_DATA_DIR}/qkn-viewer.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

# The same picture names the program and stands for its story files in file
# managers; the bitmaps serve desktops that draw no SVG.
install(FILES ${QKN_DATA_DIR}/qkn-viewer.svg DESTINATION ${QKN_ICON_DIR}/scalable/apps)
install(FILES ${QKN_DATA_DIR}/qkn-viewer.svg DESTINATION ${QKN_ICON_DIR}/scalable/mimetypes
        RENAME application-x-qkn-story.svg)
foreach(size 48 64 128 256)
    set(png ${QKN_DATA_DIR}/icons/qkn-viewer-${size}.png)
    install(FILES ${png} DESTINATION ${QKN_ICON_DIR}/${size}x${size}/apps RENAME qkn-viewer.png)
    install(FILES ${png} DESTINATION ${QKN_ICON_DIR}/${size}x${size}/mimetypes
            RENAME application-x-qkn-story.png)
endforeach()

# The release date is the sources' date, as in the package's changelog.
configure_file(${QKN_DATA_DIR}/${QKN_APPSTREAM_ID}.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/${QKN_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${QKN_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The page's source leaves the date of its .TH line empty; the installed page
# carries the sources' date. A dated .TH line is kept as it is.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QKN_DATA_DIR}/qkn-viewer.1)
file(READ ${QKN_DATA_DIR}/qkn-viewer.1 QKN_MAN_PAGE)
string(REGEX REPLACE "^(\\.TH +[^ ]+ +[1-9] +)\"\"" "\\1\"${QKN_SOURCE_DATE}\""
       QKN_MAN_PAGE "${QKN_MAN_PAGE}")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/man/qkn-viewer.1 "${QKN_MAN_PAGE}")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/qkn-viewer.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# Vim's file type, colours and comment settings for stories, where Vim looks
# for files of the system's packages.
install(DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/../editors/vim/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vim/vimfiles)

# The web reader's page, built apart with Emscripten (`make web`), which
# --export-web reads from share/qkn-viewer beside the program's bin folder.
# `make deb` names it; the plain desktop build installs none and needs no
# Emscripten.
set(QKN_WEB_READER_FILE "" CACHE FILEPATH "The web reader page to install (empty: none)")
if(QKN_WEB_READER_FILE)
    if(NOT EXISTS ${QKN_WEB_READER_FILE})
        message(FATAL_ERROR "QKN_WEB_READER_FILE: no file ${QKN_WEB_READER_FILE} (make web builds it)")
    endif()
    install(FILES ${QKN_WEB_READER_FILE} DESTINATION ${CMAKE_INSTALL_DATADIR}/qkn-viewer
            RENAME qkn-reader.html PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
