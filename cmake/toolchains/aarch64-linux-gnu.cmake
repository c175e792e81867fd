# Cross build for 64-bit ARM Linux with Debian's cross toolchain and the arm64 development
# packages installed through multiarch (scripts/setup-deps --arm64). The test binaries run under
# user-mode emulation: CTest and test discovery call them through qemu-aarch64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries and headers of the arm64 packages; programs (python, java, sox) stay the build
# machine's own.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Multiarch puts the arm64 loader at /lib/ld-linux-aarch64.so.1 and the libraries under
# /usr/lib/aarch64-linux-gnu, so the emulator needs no separate root.
find_program(TUMBLO_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TUMBLO_QEMU_AARCH64} -L /)
