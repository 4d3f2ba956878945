# A Debian package of the installed files: `cpack -G DEB` in a Release build directory
# (scripts/test_package.sh builds, installs and starts it). The shared-library
# dependencies are computed by dpkg-shlibdeps (package dpkg-dev); the window font's
# package is added by hand, since nothing links against a font, and so are libcanberra,
# which the program loads at its first alert on Wayland, the sound theme whose bell that
# alert plays and libcanberra's PulseAudio back end, which libcanberra loads itself.
set(CPACK_PACKAGE_NAME ondravik)
set(CPACK_PACKAGE_VENDOR "Ondravik developers")
set(CPACK_PACKAGE_CONTACT "Ondravik developers <ondravik@example.com>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://example.org/ondravik/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Ondravik shows a bevelled picture of a scroll bar beside seven colour fields, one for each part of it. Click a part to choose its colour or type its six hexadecimal digits, then generate the style sheet that gives a web page's scroll bars those colours, copy it or save it as a .css file.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY ondravik)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-arphic-uming, qt6-translations-l10n, libcanberra0, libcanberra-pulse, sound-theme-freedesktop")

include(CPack)
