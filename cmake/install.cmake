# How Brakkon installs: `cmake --install` lays out a prefix, `cpack` makes a Debian package of the
# same files. The program finds its default settings from its own place (bin/../share/brakkon),
# so the layout below is fixed, not taken from GNUInstallDirs, and an install works under any
# prefix and after it is moved.

# The version and release day, read from the one place the program takes them from.
file(STRINGS ${CMAKE_SOURCE_DIR}/app/version.h _brakkon_version_line REGEX "kVersion = \"")
string(REGEX REPLACE ".*kVersion = \"([^\"]+)\".*" "\\1" BRAKKON_VERSION "${_brakkon_version_line}")
file(STRINGS ${CMAKE_SOURCE_DIR}/app/version.h _brakkon_date_line REGEX "kReleaseDate = \"")
string(REGEX REPLACE ".*kReleaseDate = \"([^\"]+)\".*" "\\1" BRAKKON_RELEASE_DATE "${_brakkon_date_line}")

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/version.h)

set(BRAKKON_APP_ID com.brakkon.Brakkon)
set(BRAKKON_ICON_SIZES 16 22 24 32 48 64 128 256 512)

# The icon, drawn by our own small program at every size the icon theme uses.
add_executable(brakkon_icon tools/icon/brakkon_icon.cpp)
target_include_directories(brakkon_icon SYSTEM PRIVATE ${STB_INCLUDE_DIR})
set(_brakkon_icon_dir ${CMAKE_BINARY_DIR}/icons/hicolor)
set(_brakkon_icon_files)
foreach(size ${BRAKKON_ICON_SIZES})
  list(APPEND _brakkon_icon_files ${_brakkon_icon_dir}/${size}x${size}/apps/${BRAKKON_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${_brakkon_icon_files}
                   COMMAND brakkon_icon ${_brakkon_icon_dir} ${BRAKKON_APP_ID} ${BRAKKON_ICON_SIZES}
                   DEPENDS brakkon_icon
                   COMMENT "Drawing the icon at every size")
add_custom_target(brakkon_icons ALL DEPENDS ${_brakkon_icon_files})

configure_file(dist/${BRAKKON_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/dist/${BRAKKON_APP_ID}.metainfo.xml @ONLY)
configure_file(dist/brakkon.6.in ${CMAKE_BINARY_DIR}/dist/brakkon.6 @ONLY)

install(TARGETS brakkon RUNTIME DESTINATION bin)
install(FILES config/brakkon.conf DESTINATION share/brakkon)
install(FILES dist/${BRAKKON_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${CMAKE_BINARY_DIR}/dist/${BRAKKON_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/dist/brakkon.6 DESTINATION share/man/man6)
install(DIRECTORY ${_brakkon_icon_dir} DESTINATION share/icons)

# The Debian package: the same files under /usr; the libraries it links found by dpkg-shlibdeps;
# named here, what it loads at run time: the fonts it draws text with and the OpenGL libraries
# SDL opens (GLX on X11, EGL on Wayland and off screen).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brakkon)
set(CPACK_PACKAGE_VERSION ${BRAKKON_VERSION})
set(CPACK_PACKAGE_VENDOR Brakkon)
set(CPACK_PACKAGE_CONTACT "Brakkon developers <developers@brakkon.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tap-timing game: punch as the countdown reaches zero")
set(CPACK_PACKAGE_DESCRIPTION
    "Brakkon is a single-player tap-timing game. Pick one of 300 stages, then throw five punches, one at each enemy, by tapping the target as its countdown reaches zero. The closer to zero, the harder the enemy flies; stars for the average and the best timing unlock further stages.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-ipaexfont-gothic, libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)

# Installs into a temporary prefix, moves it, builds the package and runs each installed program.
# What is installed does not depend on how the program is instrumented, and a sanitizer build's
# three demos and its package strip take minutes on a busy machine, so the plain build runs it.
if(BRAKKON_TESTS AND NOT BRAKKON_SANITIZE)
  add_test(NAME InstallTree.PrefixMovedPrefixAndDebianPackage
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/install/install_test.sh ${CMAKE_BINARY_DIR} ${BRAKKON_VERSION}
                   ${BRAKKON_APP_ID})
  set_tests_properties(InstallTree.PrefixMovedPrefixAndDebianPackage PROPERTIES TIMEOUT 300)
endif()
