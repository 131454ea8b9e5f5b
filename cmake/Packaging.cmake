# Installs the program as a desktop application (desktop entry, themed icon, AppStream metadata)
# with its manual pages. The Debian package (debian/) is made from this install tree; it adds the
# copyright file and the changelog itself.

include(GNUInstallDirs)

# One reverse-DNS id names the desktop entry, the icon and the AppStream component; the program
# sets it as its desktop file name too, so that desktops match its windows to the entry.
set(APP_ID io.github.hygiene_inspection.Scorer)

install(TARGETS hygiene-inspection)
install(FILES packaging/${APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES assets/icon.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps RENAME ${APP_ID}.png)
foreach(size 128 256)
    install(FILES assets/icons/hicolor-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
        RENAME ${APP_ID}.png)
endforeach()

# Manual pages go in gzipped at the best ratio and without a time stamp, so that the same sources
# always give the same package.
function(install_gzipped source destination)
    set(gzipped ${CMAKE_CURRENT_BINARY_DIR}/${source}.gz)
    get_filename_component(folder ${gzipped} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    execute_process(COMMAND gzip -9n --stdout ${CMAKE_CURRENT_SOURCE_DIR}/${source}
        OUTPUT_FILE ${gzipped} COMMAND_ERROR_IS_FATAL ANY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    install(FILES ${gzipped} DESTINATION ${destination})
endfunction()
install_gzipped(packaging/hygiene-inspection.1 ${CMAKE_INSTALL_MANDIR}/man1)
install_gzipped(packaging/zh_CN/hygiene-inspection.1 ${CMAKE_INSTALL_MANDIR}/zh_CN/man1)
