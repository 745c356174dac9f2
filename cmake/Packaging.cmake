# The Debian package (scripts/package-debian makes it with cpack): what is
# installed where, and CPack's DEB settings. The Windows zip is packed by
# scripts/package-windows instead.
set(LUMI_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set(LUMI_DOC_DIR share/doc/lumitools)

install(TARGETS Lumicon dozusim RUNTIME DESTINATION bin)
set(LUMI_MAN_PAGES Lumicon dozusim)
if(TARGET Lumidor)
  install(TARGETS Lumidor RUNTIME DESTINATION bin)
  install(FILES ${LUMI_PACKAGING}/lumidor.desktop DESTINATION share/applications)
  install(DIRECTORY ${LUMIDOR_ICON_DIR}/ DESTINATION share/icons/hicolor)
  list(APPEND LUMI_MAN_PAGES Lumidor)
endif()

# Manual pages and the changelog go in compressed, without a time stamp in
# the gzip header, so that the package builds the same twice.
set(LUMI_PACKAGING_FILES)
function(lumi_gzip source target)
  add_custom_command(OUTPUT ${target}
                     COMMAND gzip -9n -c ${source} > ${target}
                     DEPENDS ${source}
                     VERBATIM)
  set(LUMI_PACKAGING_FILES ${LUMI_PACKAGING_FILES} ${target} PARENT_SCOPE)
endfunction()
set(LUMI_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
foreach(page ${LUMI_MAN_PAGES})
  configure_file(${LUMI_PACKAGING}/man/${page}.1.in ${LUMI_PACKAGING_OUT}/${page}.1 @ONLY)
  lumi_gzip(${LUMI_PACKAGING_OUT}/${page}.1 ${LUMI_PACKAGING_OUT}/${page}.1.gz)
  install(FILES ${LUMI_PACKAGING_OUT}/${page}.1.gz DESTINATION share/man/man1)
endforeach()
lumi_gzip(${LUMI_PACKAGING}/changelog ${LUMI_PACKAGING_OUT}/changelog.gz)
add_custom_target(lumi_packaging_files ALL DEPENDS ${LUMI_PACKAGING_FILES})
install(FILES ${LUMI_PACKAGING}/copyright DESTINATION ${LUMI_DOC_DIR})
install(FILES ${LUMI_PACKAGING_OUT}/changelog.gz DESTINATION ${LUMI_DOC_DIR})
# The user guide: the page, its pictures and the Markdown it is made from.
if(LUMI_GUIDE_RENDERED)
  install(FILES ${LUMI_GUIDE_OUT}/user-guide.html ${LUMI_GUIDE_OUT}/user-guide.md DESTINATION ${LUMI_DOC_DIR})
  install(DIRECTORY ${LUMI_GUIDE_OUT}/pictures DESTINATION ${LUMI_DOC_DIR})
  # Registered with doc-base, so documentation browsers list it.
  install(FILES ${LUMI_PACKAGING}/lumitools.doc-base DESTINATION share/doc-base RENAME lumitools)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumitools)
set(CPACK_PACKAGE_VENDOR KALTO)
set(CPACK_PACKAGE_CONTACT "KALTO service tools <service-tools@kalto.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "service tools for ANPR network cameras")
set(CPACK_PACKAGE_DESCRIPTION [=[Tools for installers and support staff who look after ANPR (number plate
recognition) network cameras.

Lumidor, the desktop test tool, finds the cameras on the network, changes
their network settings, captures pictures and shows the recognition data in
them, tunes the plate search window, sets the clock, reboots, reads the error
log, edits the camera's files, downloads a configuration backup and logs the
plate reads that cameras push to it.

Lumicon, the console tool, sends one message to one camera or to all of them
and prints every parameter of every reply.

dozusim runs simulated cameras for trying the tools without a camera.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.kalto.example/)
# Qt 6, libjpeg-turbo and the C++ runtime, with the versions dpkg-shlibdeps
# reads from the programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The toolbar pictures' letters; ping runs in a terminal window; web pages
# open in the browser.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "iputils-ping, x-terminal-emulator, xdg-utils")
include(CPack)
