# Brevant as a desktop application: its menu entry and its icon in the
# hicolor theme (the program itself is installed beside its target).
install(FILES ${CMAKE_CURRENT_LIST_DIR}/brevant.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16x16 32x32 48x48)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/resources/hicolor/${size}/apps/brevant.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()
