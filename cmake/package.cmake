# `make package`: the Debian packages of what `cmake --install` puts under
# /usr, made by CPack, split as Debian splits such programs: loader, the
# command with the window and the terminal (what a desktop user needs), and
# loader-mp4, the MP4 recorder with FFmpeg, which loader recommends. Their
# dependencies are found by dpkg-shlibdeps from the libraries that each
# one's files link (cmake/cpack_project.cmake, at packaging time).
# Hardened by Debian's build flags (CMakeLists.txt), stripped as Debian
# strips (packaging/strip.sh), reproducible when SOURCE_DATE_EPOCH is set
# (the Makefile sets it from the last commit).
set(LOADER_PACKAGE_MAINTAINER "The loader developers <loader@example.org>"
    CACHE STRING "the Debian package's maintainer, with an address")
# The Debian revision of this version of the program.
set(LOADER_DEBIAN_REVISION 1)
set(debian_version ${PROJECT_VERSION}-${LOADER_DEBIAN_REVISION})

# The changelog is Debian's own, kept in packaging/changelog: its newest
# entry is of this version.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog changelog_top LIMIT_COUNT 1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
if(NOT changelog_top MATCHES "^loader \\(${debian_version}\\) ")
  message(FATAL_ERROR "packaging/changelog's newest entry is not of loader ${debian_version}: ${changelog_top}")
endif()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/generated/changelog.Debian.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/generated/changelog.Debian.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/generated/changelog.Debian.gz)
install(FILES ${CMAKE_BINARY_DIR}/generated/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT loader)
# What lintian says of them on purpose, with why (packaging/lintian-overrides).
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME loader COMPONENT loader)
# The MP4 recorder's package has its own copy of each in its own place.
get_property(mp4_built GLOBAL PROPERTY LOADER_MP4_BUILT)
if(mp4_built)
  install(FILES ${CMAKE_BINARY_DIR}/generated/changelog.Debian.gz ${CMAKE_SOURCE_DIR}/packaging/copyright
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/loader-mp4 COMPONENT mp4)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME loader-mp4 COMPONENT mp4)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME loader)
set(CPACK_PACKAGE_VENDOR "The loader developers")
set(CPACK_PACKAGE_HOMEPAGE_URL "${LOADER_HOMEPAGE}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL loader)
if(mp4_built)
  list(APPEND CPACK_COMPONENTS_ALL mp4)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${LOADER_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LOADER_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SOURCE loader)

set(CPACK_DEBIAN_LOADER_PACKAGE_NAME loader)
set(CPACK_DEBIAN_LOADER_PACKAGE_RECOMMENDS loader-mp4)
set(CPACK_DEBIAN_LOADER_PACKAGE_SUGGESTS dosbox)
set(CPACK_DEBIAN_LOADER_DESCRIPTION "${PROJECT_DESCRIPTION}
A faithful re-creation of a short 1990s intro for MS-DOS: 320 x 200 in
256 colours, paced by the 70 Hz vertical retrace, exact to the last pixel
and palette value. It plays in a window (SDL), in a terminal (libchafa) or
headless, records the show as GIF or PNG frames (and as MP4 with
loader-mp4), plays replay files, and comes with the same show built as a
real DOS program, LOADER.COM, which loader-dos plays in DOSBox.")
set(CPACK_DEBIAN_MP4_PACKAGE_NAME loader-mp4)
set(CPACK_DEBIAN_MP4_PACKAGE_SECTION games)
set(CPACK_DEBIAN_MP4_DESCRIPTION "MP4 recorder of the 1990s VGA intro re-creation
The loader's recorder of the show as MP4 (H.264 through FFmpeg), for
loader --record NAME.mp4 and the window's Ctrl+F12. Kept apart from the
loader package so that playing the show does not need FFmpeg.")

# No dpkg-shlibdeps of CPack's own: it would also have each package call
# ldconfig for the modules, which are no shared libraries of the system's.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(LOADER_PACKAGE_BINARIES_loader $<TARGET_FILE:loader>)
get_property(modules GLOBAL PROPERTY LOADER_MODULES)
foreach(module IN LISTS modules)
  if(module STREQUAL loader-mp4)
    set(LOADER_PACKAGE_BINARIES_mp4 $<TARGET_FILE:loader-mp4>)
  else()
    list(APPEND LOADER_PACKAGE_BINARIES_loader $<TARGET_FILE:${module}>)
  endif()
endforeach()
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/CPackPackageDepends.cmake CONTENT "
set(LOADER_PACKAGE_BINARIES_loader \"${LOADER_PACKAGE_BINARIES_loader}\")
set(LOADER_PACKAGE_BINARIES_mp4 \"${LOADER_PACKAGE_BINARIES_mp4}\")
set(LOADER_PACKAGE_BUILD \"${CMAKE_BINARY_DIR}\")
set(LOADER_DEBIAN_VERSION \"${debian_version}\")
include(\"${CMAKE_SOURCE_DIR}/cmake/cpack_project.cmake\")
")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackPackageDepends.cmake)

include(CPack)
