# cmake --install <build> [--prefix <folder>] puts 墨笺锦匣 into <folder>
# (folder names from GNUInstallDirs; <libdir> is usually lib):
#   <libdir>/mjjx/mjjx.bin                         the program
#   <bindir>/mjjx                                  a link to it: the command the
#                                                  launcher entry and a terminal run
#   <datadir>/applications/<app id>.desktop        the launcher entry
#   <datadir>/metainfo/<app id>.metainfo.xml       the AppStream metainfo
#   <datadir>/icons/hicolor/*/apps/mjjx.*          the icon, by its theme name
#   <mandir>/man1/mjjx.1                           the manual page
#   <docdir>/LICENSE                               unless MJJX_INSTALL_LICENSE is off
# No notebook: each user's own is made at their first start. A notebook a
# user keeps beside the installed program (mjjx.dat) is used instead, and no
# install touches it.
#
# Every installed file is staged in the build tree when the build is
# configured: installing reads nothing of the source tree and writes nothing
# into the build tree (DESTDIR stages the install in turn).

option(MJJX_INSTALL_LICENSE "Install LICENSE into the documentation folder (a Debian package has its copyright file instead)" ON)

set(MJJX_PROGRAM_DIR "${CMAKE_INSTALL_LIBDIR}/mjjx")
set(staged "${CMAKE_BINARY_DIR}/install-staged")

install(TARGETS mjjx RUNTIME DESTINATION "${MJJX_PROGRAM_DIR}")

# The program keeps its name and folder behind the link, which the system
# resolves: the notebook beside it is looked for there.
foreach(dir BINDIR LIBDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(${dir}_under_prefix "${CMAKE_INSTALL_${dir}}")
  else()
    set(${dir}_under_prefix "/prefix/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
file(RELATIVE_PATH link_target "${BINDIR_under_prefix}" "${LIBDIR_under_prefix}/mjjx/mjjx.bin")
file(MAKE_DIRECTORY "${staged}/bin")
file(CREATE_LINK "${link_target}" "${staged}/bin/mjjx" SYMBOLIC)
install(FILES "${staged}/bin/mjjx" DESTINATION "${CMAKE_INSTALL_BINDIR}")

set(icon_dir "${CMAKE_INSTALL_DATADIR}/icons/hicolor")
foreach(size 32 64 128 256)
  configure_file("${CMAKE_SOURCE_DIR}/src/windows/base/icons/mjjx-${size}.png" "${staged}/icons/${size}/mjjx.png" COPYONLY)
  install(FILES "${staged}/icons/${size}/mjjx.png" DESTINATION "${icon_dir}/${size}x${size}/apps")
endforeach()
configure_file("${CMAKE_SOURCE_DIR}/src/windows/base/icons/mjjx.svg" "${staged}/icons/scalable/mjjx.svg" COPYONLY)
install(FILES "${staged}/icons/scalable/mjjx.svg" DESTINATION "${icon_dir}/scalable/apps")

install(FILES "${MJJX_DESKTOP_FILE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${MJJX_METAINFO_FILE}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

configure_file("${CMAKE_SOURCE_DIR}/packaging/mjjx.1.in" "${staged}/man/mjjx.1" @ONLY)
install(FILES "${staged}/man/mjjx.1" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

if(MJJX_INSTALL_LICENSE)
  configure_file("${CMAKE_SOURCE_DIR}/LICENSE" "${staged}/LICENSE" COPYONLY)
  install(FILES "${staged}/LICENSE" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
endif()
