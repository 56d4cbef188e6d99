# `make package`: a Debian package of what `cmake --install` puts under
# /usr, made by CPack, its dependencies found by dpkg-shlibdeps from the
# shared libraries that the command and its modules link.
set(LOADER_PACKAGE_MAINTAINER "The loader developers <loader@example.org>"
    CACHE STRING "the Debian package's maintainer, with an address")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME loader)
set(CPACK_PACKAGE_VENDOR "The loader developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LOADER_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps, which sees the modules' undefined symbols, is told where
# the command that defines them is.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR})
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A faithful re-creation of a short 1990s intro for MS-DOS: 320 x 200 in
256 colours, paced by the 70 Hz vertical retrace, exact to the last pixel
and palette value. It plays in a window (SDL), in a terminal (libchafa) or
headless, records the show as MP4, GIF or PNG frames, and comes with the
same show built as a real DOS program, LOADER.COM.")

# Debian wants a changelog beside the copyright, both in the package's doc;
# the package is native (its version has no Debian revision), so the
# changelog is changelog.gz.
execute_process(COMMAND date -u -R -d ${LOADER_RELEASE_DATE}
                OUTPUT_VARIABLE release_day OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(WRITE ${CMAKE_BINARY_DIR}/generated/changelog
     "loader (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
     "  * Release ${PROJECT_VERSION}.\n\n"
     " -- ${LOADER_PACKAGE_MAINTAINER}  ${release_day}\n")
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/generated/changelog.gz
  COMMAND gzip -9 -n -k -f ${CMAKE_BINARY_DIR}/generated/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/generated/changelog
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/generated/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/generated/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(CPack)
