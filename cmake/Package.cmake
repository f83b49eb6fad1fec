# The Debian package: what `cmake --install` puts under the prefix, as /usr.
# Its dependencies come from the shared libraries the programs link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vellum4)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
set(CPACK_PACKAGE_VENDOR "Quillwork")
set(CPACK_PACKAGE_CONTACT "Vellum4 developers <vellum4@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "business card designer for pre-cut card sheets")
set(CPACK_PACKAGE_DESCRIPTION
    "Vellum4 lays out business cards from Japanese text, profile fields, shapes,\n pictures and bar codes, and prints them on commercial pre-cut card sheets.\n Its user interface is Japanese. vellum4-batch is its command-line tool.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Fonts are found through fontconfig at run time, so no library names them;
# the Japanese interface and cards need them all the same.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, fonts-ipafont-mincho, fonts-ipaexfont-gothic, fonts-ipaexfont-mincho")
# Qt's own dialogs in Japanese.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
