# The Debian package, made by CPack from the install rules (scripts/package).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME match3)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The ${MATCH3_TITLE} developers")
set(CPACK_PACKAGE_CONTACT "The ${MATCH3_TITLE} developers <developers@monstermatch.net>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "timed match-3 puzzle game with ninety levels")
# CPack puts the summary on the first line; these are the lines under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${MATCH3_TITLE}: swap two neighbouring monsters on a board of eight
columns and ten rows to line up three or more of one colour, and clear every
target cell before the clock runs out. Lines of four clear a row or column,
lines of five a colour; walls, ice, stones and layered targets make the later
levels harder. Three worlds of thirty levels, stars by the seconds left, and
progress kept between sessions.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${MATCH3_HOMEPAGE})
# Dependencies come from the libraries the program links, through dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})
include(CPack)
