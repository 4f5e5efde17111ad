# cmake --install <build> --prefix <folder> puts 墨笺锦匣 into <folder>
# (folder names from GNUInstallDirs; <libdir> is usually lib):
#   <libdir>/mjjx/mjjx.bin                         the program
#   <libdir>/mjjx/mjjx.dat                         its data file, beside it (never overwritten)
#   <bindir>/mjjx                                  a link to the program
#   <datadir>/applications/<app id>.desktop        the launcher entry
#   <datadir>/metainfo/<app id>.metainfo.xml       the AppStream metainfo
#   <datadir>/icons/hicolor/*/apps/mjjx.*          the icon, by its theme name
#   <docdir>/LICENSE
# The program finds its data file from its own path, so the two stay
# together wherever the folder is.

set(MJJX_PROGRAM_DIR "${CMAKE_INSTALL_LIBDIR}/mjjx")

# A data file as delivered, made for installing only: the one beside the
# program in the build tree may be a notebook in use.
set(MJJX_DELIVERED_DATA_FILE "${CMAKE_BINARY_DIR}/delivered/mjjx.dat")
add_custom_command(OUTPUT "${MJJX_DELIVERED_DATA_FILE}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/delivered"
  COMMAND "${CMAKE_COMMAND}" -E rm -f "${MJJX_DELIVERED_DATA_FILE}"
  COMMAND mjjx-mkdata "${CMAKE_SOURCE_DIR}/schema/mjjx.sql" "${MJJX_DELIVERED_DATA_FILE}"
  DEPENDS mjjx-mkdata "${CMAKE_SOURCE_DIR}/schema/mjjx.sql"
  COMMENT "Data file to install")
add_custom_target(delivered_datafile ALL DEPENDS "${MJJX_DELIVERED_DATA_FILE}")

install(TARGETS mjjx RUNTIME DESTINATION "${MJJX_PROGRAM_DIR}")

set(icon_dir "${CMAKE_INSTALL_DATADIR}/icons/hicolor")
foreach(size 32 64 128 256)
  install(FILES "${CMAKE_SOURCE_DIR}/src/windows/icons/mjjx-${size}.png"
          DESTINATION "${icon_dir}/${size}x${size}/apps" RENAME mjjx.png)
endforeach()
install(FILES "${CMAKE_SOURCE_DIR}/src/windows/icons/mjjx.svg" DESTINATION "${icon_dir}/scalable/apps")
install(FILES "${MJJX_METAINFO_FILE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${CMAKE_SOURCE_DIR}/LICENSE" DESTINATION "${CMAKE_INSTALL_DOCDIR}")

# The data file, the link and the launcher entry depend on the prefix given
# at install time.
install(CODE "
  set(MJJX_PROGRAM_DIR \"${MJJX_PROGRAM_DIR}\")
  set(MJJX_BIN_DIR \"${CMAKE_INSTALL_BINDIR}\")
  set(MJJX_APPLICATIONS_DIR \"${CMAKE_INSTALL_DATADIR}/applications\")
  set(MJJX_APP_ID \"${MJJX_APP_ID}\")
  set(MJJX_DELIVERED_DATA_FILE \"${MJJX_DELIVERED_DATA_FILE}\")
  set(MJJX_DESKTOP_TEMPLATE \"${CMAKE_SOURCE_DIR}/packaging/launcher.desktop.in\")
  set(MJJX_BUILD_DIR \"${CMAKE_BINARY_DIR}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/InstallNotebook.cmake\")
")
