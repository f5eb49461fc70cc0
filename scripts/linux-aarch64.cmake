# CMake toolchain for Linux on arm64 (64-bit Raspberry Pi and the like) with
# Debian's cross compilers, against the arm64 packages of a multiarch system
# (dpkg --add-architecture arm64).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# CMake takes the arm64 folders of /usr (aarch64-linux-gnu) for packages and
# libraries from the compiler itself; pkg-config is told them.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
# Qt's build tools (moc, uic, rcc) are the build machine's.
set(QT_HOST_PATH /usr)
execute_process(COMMAND dpkg-architecture -q DEB_BUILD_MULTIARCH
    OUTPUT_VARIABLE build_multiarch OUTPUT_STRIP_TRAILING_WHITESPACE)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${build_multiarch}/cmake)
