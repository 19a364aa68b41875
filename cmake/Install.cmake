# Desktop integration: the launcher, the .qkn file type, the icon and the
# manual page, placed where freedesktop.org desktops and man look for them.
# The binary itself is installed by the root CMakeLists.txt.
include(GNUInstallDirs)

set(QKN_DATA_DIR ${CMAKE_CURRENT_LIST_DIR}/../data)

install(FILES ${QKN_DATA_DIR}/qkn-viewer.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QKN_DATA_DIR}/qkn-viewer.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${QKN_DATA_DIR}/qkn-viewer.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The same picture stands for the story files in file managers.
install(FILES ${QKN_DATA_DIR}/qkn-viewer.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes
        RENAME application-x-qkn-story.svg)
install(FILES ${QKN_DATA_DIR}/qkn-viewer.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
