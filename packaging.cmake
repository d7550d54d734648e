# The Debian package (make package): the program, the simulated modem and the desktop files, with
# the runtime dependencies read from the binaries.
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
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window system plugins are loaded at run time, so the binaries do not name them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Qt's own buttons and dialogs in the tool's language; without it they speak English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_STRIP_FILES ON)
include(CPack)
