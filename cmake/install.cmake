# What `cmake --install` puts under the prefix besides the command and its
# modules (host/cli/, host/): the manual page, the bash completion, the
# desktop entry, its icons and AppStream metainfo, LOADER.COM and the
# licences, in the folders of GNUInstallDirs.
set(LOADER_APP_ID org.tavisk.loader)
set(packaging ${CMAKE_SOURCE_DIR}/packaging)
set(generated ${CMAKE_BINARY_DIR}/generated)

# The manual page, made from --help and --version at build time by Debian's
# help2man, so that it always tells the options the program has; dated by
# the release, not by the day it was built.
find_program(LOADER_HELP2MAN help2man)
if(LOADER_HELP2MAN)
  execute_process(COMMAND date -u -d ${LOADER_RELEASE_DATE} +%s
                  OUTPUT_VARIABLE release_epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  add_custom_command(OUTPUT ${generated}/loader.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${release_epoch} LC_ALL=C.UTF-8
            ${LOADER_HELP2MAN} --no-info --section=1 --name=${PROJECT_DESCRIPTION}
            --include=${packaging}/loader.h2m --output=${generated}/loader.1 $<TARGET_FILE:loader>
    COMMAND gzip -9 -n -f ${generated}/loader.1
    DEPENDS loader ${packaging}/loader.h2m
    COMMENT "Writing the manual page loader.1 from --help"
    VERBATIM)
  add_custom_target(manual_page ALL DEPENDS ${generated}/loader.1.gz)
  install(FILES ${generated}/loader.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "No help2man (Debian package help2man): the manual page loader.1 is not made")
endif()

configure_file(${packaging}/${LOADER_APP_ID}.metainfo.xml.in ${generated}/${LOADER_APP_ID}.metainfo.xml @ONLY)
install(FILES ${packaging}/${LOADER_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${generated}/${LOADER_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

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

# The DOS program, to copy to a DOS machine.
if(LOADER_CAN_TARGET_DOS)
  install(FILES ${CMAKE_BINARY_DIR}/LOADER.COM DESTINATION ${CMAKE_INSTALL_DATADIR}/loader)
endif()

# The licences, the README and the user's guide beside it; copyright is
# both licences in one, where Debian looks for them.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE project_licence)
file(READ ${CMAKE_SOURCE_DIR}/LICENSE.font font_licence)
file(WRITE ${generated}/copyright "${project_licence}\n\n${font_licence}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/LICENSE.font)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/LICENSE.font ${CMAKE_SOURCE_DIR}/README.md
              ${CMAKE_SOURCE_DIR}/docs/usage.md ${generated}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
