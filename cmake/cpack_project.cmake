# At packaging time (CPack's project configuration, which
# cmake/package.cmake points to): each package's Depends, from the shared
# libraries that its files link, by dpkg-shlibdeps, as Debian's own
# packaging finds them. loader-mp4 also needs the very loader it was built
# with: the command refuses a module built for another one.
if(CPACK_GENERATOR STREQUAL "DEB")
  # Each package's description starts with its own synopsis: CPack would
  # put the project's above both unless it is its default.
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CPACK_DEFAULT_PACKAGE_DESCRIPTION_SUMMARY}")
  find_program(shlibdeps dpkg-shlibdeps REQUIRED)
  # dpkg-shlibdeps reads debian/control from where it runs.
  set(work "${LOADER_PACKAGE_BUILD}/_CPack_Packages/shlibdeps")
  file(MAKE_DIRECTORY "${work}/debian")
  file(WRITE "${work}/debian/control" "")
  foreach(component loader mp4)
    if(NOT LOADER_PACKAGE_BINARIES_${component})
      continue()
    endif()
    # The modules' symbols from the command are found in none of the
    # libraries: dpkg-shlibdeps says so, rightly, and goes on.
    execute_process(COMMAND ${shlibdeps} --ignore-missing-info -O ${LOADER_PACKAGE_BINARIES_${component}}
                    WORKING_DIRECTORY "${work}"
                    OUTPUT_VARIABLE found ERROR_VARIABLE said RESULT_VARIABLE result
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT result EQUAL 0 OR NOT found MATCHES "shlibs:Depends=")
      message(FATAL_ERROR "dpkg-shlibdeps failed for the ${component} package: ${said}")
    endif()
    string(REGEX REPLACE ".*shlibs:Depends=" "" depends "${found}")
    if(component STREQUAL "mp4")
      set(depends "loader (= ${LOADER_DEBIAN_VERSION}), ${depends}")
    endif()
    string(TOUPPER ${component} name)
    set(CPACK_DEBIAN_${name}_PACKAGE_DEPENDS "${depends}")
  endforeach()
endif()
