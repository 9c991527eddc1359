# The Debian package of what the install rules lay out, made by `cpack -G DEB` in a build
# folder (scripts/package): the programs in /usr/bin, the host's files, the manual pages, the
# menu and autostart entries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorn)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vorn")
set(CPACK_PACKAGE_CONTACT "Vorn maintainers <maintainers@users.noreply.c-seed-4f9142d0.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Windows 3.1 screen saver with colour bands, on its own Win16 host")
set(CPACK_PACKAGE_DESCRIPTION
    "Vorn covers the screen with horizontal colour bands that brighten from top to bottom, and
can ask for a password before it lets you back in. It is a Windows 3.1 screen saver, still
written as one, running on a small Windows 3.1 host of its own that draws with SDL2 on X11
and on Wayland (with the layer shell of wlroots compositors such as sway).

The package holds the saver (vorn), the host's idle service (vorn-idle), which starts the
saver after the chosen delay and starts with every desktop session, the desktop's Screen
Saver settings (vorn-desktop), and vorn-module, which prints a program's module identity.")

# The installed files belong in /usr, and the autostart entry in /etc: the install rules see
# the real prefix, with the package's folder as the destination under it.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps. The host loads SDL_ttf and
# fontconfig only when it first draws text, so those are named here, with the faces it draws in
# (Liberation Sans, and the Helvetica bitmap of xfonts-100dpi for the dialog font).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-ttf-2.0-0, libfontconfig1, fonts-liberation2, xfonts-100dpi")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver, xautolock, swayidle")
# The autostart entry is a configuration file: a change made to it survives an upgrade.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/compress-manual-pages.cmake)

include(CPack)
