# The Debian package, made in a build directory with `cpack -G DEB`: one
# package, zoverar, holding everything `cmake --install` installs (the
# player, its manual page and completion, the library, its headers, CMake
# package and pkg-config files, the example sessions) under /usr. Its
# Depends are worked out by dpkg-shlibdeps from the binaries it holds.

set(ZOVERAR_PACKAGE_MAINTAINER "zoverar developers <zoverar@localhost>"
    CACHE STRING "The Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zoverar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "binaural-beat player tono-run and the zoverar synthesis library")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "tono-run plays a timed session of binaural beats, noise beds and isochronic\n"
  "pulses from a text file on the default audio device, or writes it to a WAV,\n"
  "FLAC, Ogg Vorbis, Opus or MP3 file. It can also list a session or plot it as\n"
  "a PNG, SVG or PDF picture. The package also holds the zoverar library that\n"
  "renders the sessions, with its headers, CMake package and pkg-config files,\n"
  "and example sessions in /usr/share/doc/zoverar/examples.")
string(JOIN "" CPACK_DEBIAN_PACKAGE_DESCRIPTION ${CPACK_DEBIAN_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZOVERAR_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Building a program against the live output takes PortAudio's headers too.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "pkg-config, portaudio19-dev")
include(CPack)
