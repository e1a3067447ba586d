# Installing the program (cmake --install build --prefix /usr or ~/.local) and its Debian package
# (bash scripts/package.sh). An install lays out:
#   <prefix>/bin/payslip                               the program
#   <prefix>/share/payslip/                            the shipped files, only read: gensen*.csv,
#                                                      help.dat, year-end/*.csv, manual/
#   <prefix>/share/applications/<id>.desktop           the menu entry
#   <prefix>/share/icons/hicolor/*/apps/<id>.{svg,png} the icon
#   <prefix>/share/metainfo/<id>.metainfo.xml          the description for software centres
#   <prefix>/share/doc/payslip/                        copyright and changelog (Debian's places)
# The program finds its shipped files beside itself (a portable run, build/app) or, when they are
# not there, in ../share/payslip from its own folder (src/storage/program_places.cpp).
# Included from the top CMakeLists.txt once the executable and its data files are defined.

include(GNUInstallDirs)

# The name under which the desktop, the icon theme and software centres know the program.
# A placeholder until the project has a domain of its own: change it here only.
set(PAYSLIP_APP_ID org.example.payslip)
set(PAYSLIP_EXECUTABLE payslip)
# The program's licence is not chosen yet: LicenseRef-proprietary stands for "all rights
# reserved". The description file itself is CC0, as software centres require.
set(PAYSLIP_LICENSE LicenseRef-proprietary)
set(PAYSLIP_METADATA_LICENSE CC0-1.0)

set(PAYSLIP_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/payslip)
set(PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The program names its window after the menu entry, whose icon the desktop then shows.
set_property(SOURCE src/main.cpp APPEND PROPERTY
    COMPILE_DEFINITIONS PAYSLIP_APP_ID="${PAYSLIP_APP_ID}")
# Where the installed program looks for its shipped files, from its own folder.
file(RELATIVE_PATH shipped_from_bin /${CMAKE_INSTALL_BINDIR} /${PAYSLIP_SHARE_DIR})
set_property(SOURCE src/storage/program_places.cpp APPEND PROPERTY
    COMPILE_DEFINITIONS PAYSLIP_SHIPPED_FROM_BIN="${shipped_from_bin}")

# --- the program and its shipped files ----------------------------------------------------------
install(TARGETS payslip RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Every file the build copies beside the program, in the same folders below the share folder.
foreach(shipped ${PROGRAM_DATA})
    file(RELATIVE_PATH relative ${PROGRAM_FOLDER} ${shipped})
    get_filename_component(subfolder ${relative} DIRECTORY)
    install(FILES ${shipped} DESTINATION ${PAYSLIP_SHARE_DIR}/${subfolder})
endforeach()

# --- the menu entry, the icon and the description -----------------------------------------------
configure_file(packaging/payslip.desktop.in ${PACKAGING_OUT}/${PAYSLIP_APP_ID}.desktop @ONLY)
configure_file(packaging/payslip.metainfo.xml.in
    ${PACKAGING_OUT}/${PAYSLIP_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PACKAGING_OUT}/${PAYSLIP_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PACKAGING_OUT}/${PAYSLIP_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon is drawn once, as SVG; the theme's bitmap sizes are rendered from it.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)  # librsvg2-bin
set(icon_source ${CMAKE_SOURCE_DIR}/packaging/payslip.svg)
install(FILES ${icon_source} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
    RENAME ${PAYSLIP_APP_ID}.svg)
foreach(size 16 24 32 48 64 128 256)
    set(icon_png ${PACKAGING_OUT}/icons/${size}/${PAYSLIP_APP_ID}.png)
    add_custom_command(OUTPUT ${icon_png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PACKAGING_OUT}/icons/${size}
        COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${icon_png} ${icon_source}
        DEPENDS ${icon_source}
        COMMENT "Rendering the ${size} px icon")
    list(APPEND icon_pngs ${icon_png})
    install(FILES ${icon_png}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(program_icons ALL DEPENDS ${icon_pngs})

# --- Debian's documentation files ---------------------------------------------------------------
# changelog.Debian.gz compressed without a time stamp, so that the same source gives the same file.
set(debian_changelog ${PACKAGING_OUT}/changelog.Debian.gz)
add_custom_command(OUTPUT ${debian_changelog}
    COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/changelog > ${debian_changelog}
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
add_custom_target(debian_changelog ALL DEPENDS ${debian_changelog})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${debian_changelog}
    DESTINATION ${CMAKE_INSTALL_DOCDIR})

# --- the Debian package: cpack in the build folder (scripts/package.sh) -------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME payslip)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Payslip developers <payslip@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # payslip_1.0-1_amd64.deb
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The libraries the program is linked with (the Qt 6 libraries, libcups) from dpkg-shlibdeps;
# then what it needs at run time without linking it: libcups2 by name, since printing may load
# it only when it prints, the Japanese fonts its windows are drawn in, and the toolkit's own
# Japanese texts (the buttons of message boxes, the file dialog).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libcups2, fonts-ipafont-gothic, fonts-ipafont-mincho, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups")  # a print system on this computer, for printing
# The synopsis, then the long description: CPack starts each of its lines with a space and writes
# an empty line as " .".
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "monthly payslips for a small business (給与明細)")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "小さなお店や事業所のための給与明細のプログラムです。三人分の給与明細を一つの
画面に並べて入力し、「計算」で雇用保険料、源泉所得税、控除額合計と差引支給額を
一円単位で求め、一枚の用紙に印刷します。PDF ファイルへの書き出し、月ごとの明細
の保存と読み込みもできます。

The program's windows and messages are in Japanese.")
include(CPack)
