# What `cmake --install` puts under the prefix besides the command and its
# modules (host/cli/, host/): the manual page, the bash completion, the
# desktop entry, its icons and AppStream metainfo, LOADER.COM and the
# licences, in the folders of GNUInstallDirs.
set(LOADER_APP_ID org.tavisk.loader)
set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(generated ${CMAKE_BINARY_DIR}/generated)

# The manual page, made from --help and --version at build time by Debian's
# help2man, so that it always tells the options the program has; dated by
# the release, not by the day it was built. The folders it names are the
# ones it is installed under: the build leaves @PREFIX@ in it, and the
# install puts the prefix of the install (or the package's /usr) there.
find_program(LOADER_HELP2MAN help2man)
if(LOADER_HELP2MAN)
  execute_process(COMMAND date -u -d ${LOADER_RELEASE_DATE} +%s
                  OUTPUT_VARIABLE release_epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  add_custom_command(OUTPUT ${generated}/loader.6
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${release_epoch} LC_ALL=C.UTF-8
            ${LOADER_HELP2MAN} --no-info --section=6 --name=${PROJECT_DESCRIPTION}
            --include=${packaging}/loader.h2m --output=${generated}/loader.6 $<TARGET_FILE:loader>
    DEPENDS loader ${packaging}/loader.h2m
    COMMENT "Writing the manual page loader.6 from --help"
    VERBATIM)
  add_custom_target(manual_page ALL DEPENDS ${generated}/loader.6)
  set(manual_pages ${generated}/loader.6)
else()
  message(STATUS "loader: no help2man (Debian package help2man): the manual page loader.6 is not made")
endif()
set(PREFIX @PREFIX@)  # left for the install to fill in
configure_file(${packaging}/loader-dos.6 ${generated}/loader-dos.6 @ONLY)
list(APPEND manual_pages ${generated}/loader-dos.6)
# Each page with the prefix put in, compressed as Debian keeps them (no name
# or time in the gzip header), into the manual's section 6, the games'.
install(CODE "
  foreach(page ${manual_pages})
    get_filename_component(name \${page} NAME)
    file(READ \${page} text)
    string(REPLACE \"@PREFIX@\" \"\${CMAKE_INSTALL_PREFIX}\" text \"\${text}\")
    set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man6\")
    file(MAKE_DIRECTORY \${folder})
    file(WRITE \${folder}/\${name} \"\${text}\")
    execute_process(COMMAND gzip -9 -n -f \${folder}/\${name} COMMAND_ERROR_IS_FATAL ANY)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \${folder}/\${name}.gz)
    message(STATUS \"Installing: \${folder}/\${name}.gz\")
  endforeach()" COMPONENT loader)

# The desktop entry, which also opens replay files, their MIME type, and the
# AppStream metainfo.
configure_file(${packaging}/${LOADER_APP_ID}.metainfo.xml.in ${generated}/${LOADER_APP_ID}.metainfo.xml @ONLY)
install(FILES ${packaging}/${LOADER_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${generated}/${LOADER_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${packaging}/${LOADER_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${LOADER_APP_ID}.xml)

# The bash completion, made from the option table at build time by
# host/cli/make_bash_completion, so that it completes the options and the
# values that the program has.
add_custom_command(OUTPUT ${generated}/loader.bash-completion
  COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}
  COMMAND make_bash_completion ${generated}/loader.bash-completion
  DEPENDS make_bash_completion
  COMMENT "Writing the bash completion from the option table"
  VERBATIM)
add_custom_target(bash_completion ALL DEPENDS ${generated}/loader.bash-completion)
install(FILES ${generated}/loader.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME loader)

# The icon in the hicolor sizes, drawn from the logo by tools/make_icons,
# under the application's id, which the desktop entry names.
set(icon_sizes 16 32 48 64 128 256 512)
set(icon_files)
foreach(size ${icon_sizes})
  list(APPEND icon_files ${generated}/icons/${LOADER_APP_ID}-${size}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}/icons
  COMMAND make_icons ${CMAKE_SOURCE_DIR}/art/logo.png ${generated}/icons/${LOADER_APP_ID}-%d.png ${icon_sizes}
  DEPENDS make_icons ${CMAKE_SOURCE_DIR}/art/logo.png
  COMMENT "Drawing the icons from the logo"
  VERBATIM)
add_custom_target(desktop_icons ALL DEPENDS ${icon_files})
foreach(size ${icon_sizes})
  install(FILES ${generated}/icons/${LOADER_APP_ID}-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${LOADER_APP_ID}.png)
endforeach()

# The DOS program, to copy to a DOS machine, and loader-dos, which plays it
# in DOSBox as make dos does.
if(LOADER_CAN_TARGET_DOS)
  install(FILES ${CMAKE_BINARY_DIR}/LOADER.COM DESTINATION ${CMAKE_INSTALL_DATADIR}/loader)
  install(PROGRAMS ${CMAKE_SOURCE_DIR}/tools/run-in-dosbox.sh DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME loader-dos)
endif()

# The licences in Debian's machine-readable copyright, the README and the
# user's guide. The Debian changelog and the copyright go with each package
# (cmake/package.cmake).
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/usage.md ${packaging}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# make uninstall: every file that the last install put in place, as its
# manifest lists them, and the folders of the loader's own that it leaves
# empty.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt -P ${CMAKE_SOURCE_DIR}/cmake/uninstall.cmake
  COMMENT "Removing what the last install put in place"
  VERBATIM)
