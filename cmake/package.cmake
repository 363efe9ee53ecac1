# The Debian package that `cpack -G DEB` makes from a build:
# morvelin_<version>_amd64.deb with the command and its man page.
set(CPACK_PACKAGE_NAME morvelin)
set(CPACK_PACKAGE_VENDOR "morvelin developers")
set(CPACK_PACKAGE_CONTACT "morvelin developers <dev@morvelin.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "convert a 12-bit PIC program image into a VHDL ROM")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "morvelin reads the Intel HEX image of a program for a 12-bit
PIC-architecture processor (INHX8M or INHX32, as gpasm writes it) and
writes a VHDL source file describing the program as a read-only memory,
the entity PICROM, with Viewlogic or IEEE std_logic_vector ports.
Analysed together with a PIC-compatible processor core, it makes the core
run the program, in simulation or after synthesis.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Debian compresses man pages and change logs, which CMake installs plain.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package-staging.cmake)
include(CPack)
