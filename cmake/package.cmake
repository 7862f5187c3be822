# The Debian package (CPack's DEB generator), made from a release build:
#   cmake --preset release && cmake --build --preset release && cpack --preset release
# It holds what `cmake --install` installs, under /usr, stripped. The run-time
# dependencies are worked out by dpkg-shlibdeps (dpkg-dev) from the programs themselves.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tincta)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tincta maintainers")
set(CPACK_PACKAGE_CONTACT "Tincta maintainers <maintainers@tincta.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "view a bulletin board's text files in colour, with their codes expanded")
# The long description as it is to show, lines of at most 72 columns.
set(CPACK_PACKAGE_DESCRIPTION [=[
Tincta shows the text files of a Quorvane bulletin board (menus,
bulletins, welcome screens) on the sysop's own terminal as a caller sees
them: pipe and caret colour codes become colours and MCI codes sample
values, on an 80x25 DOS colour text console drawn inline on the
terminal, paged every 24 lines, with a status line on the bottom row.
Output that is not a terminal gets a plain stream of SGR colours and
UTF-8 text. With --ansi the files' ANSI escape sequences act as on a
caller's terminal; --png and --html make pictures of a whole file.

TNCCFG, its companion, reads the board's own data files, lets the sysop
edit the sample values on a one-page menu and writes them to TINCTA.CFG
for the viewer. A sample welcome screen, configuration and board
installation are in /usr/share/doc/tincta/examples.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The console font Tincta --png draws with by default (read at run time only).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS console-data)
# Nothing but the binary package: a source archive would sweep up build folders.
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
