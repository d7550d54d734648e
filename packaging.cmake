# The Debian package (make package): the program, the simulated modem, their manual pages and the
# desktop files, with the runtime dependencies read from the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pendrak)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Pendrak team <pendrak@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration tool for GenPro24e/25e GSM alarm modems")
# CPack puts the summary first and indents each line of this under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Pendrak sets up the GenPro24e and GenPro25e industrial GSM modems used as SMS
alarm boxes, over a serial RS232 line: alarm mode, alarm inputs, destination
phone numbers, identity, SMS texts and, for the GenPro25e, phone lists and
SMTP settings. Everything the modem answers is shown live. German, English,
French and Spanish. genpro-sim, a simulated modem, lets it be tried without
one (pendrak --demo).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The libraries the binaries name (Qt's xcb window system plugin comes with libqt6gui6).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own buttons and dialogs in the tool's language; without it they speak English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)

# What every Debian package carries beside its programs: the copyright and, the version having no
# Debian revision (a native package), the changelog as changelog.gz, compressed as the manual pages
# are (at the highest level, without a time stamp).
set(PENDRAK_PACKAGE_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/data/changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog
    COMMAND gzip -9 -n -f ${CMAKE_CURRENT_BINARY_DIR}/changelog
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/data/changelog
    COMMENT "Compressing the changelog"
    VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES data/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${PENDRAK_PACKAGE_DOCDIR})
# What lintian reports wrongly about the package, each with the reason.
install(FILES data/pendrak.lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    RENAME ${CPACK_PACKAGE_NAME})

# A stripped install (CPACK_STRIP_FILES) also drops the compiler's notes from the programs
# (.comment, .note), as Debian's own stripping does. Runs after the programs were installed.
install(CODE "set(pendrak_objcopy \"${CMAKE_OBJCOPY}\")
set(pendrak_bindir \"${CMAKE_INSTALL_BINDIR}\")")
install(CODE [[
if(CMAKE_INSTALL_DO_STRIP)
    foreach(program pendrak pendrak-cli genpro-sim)
        execute_process(
            COMMAND "${pendrak_objcopy}" --remove-section=.comment --remove-section=.note
                    "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${pendrak_bindir}/${program}"
            COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
endif()
]])
include(CPack)
