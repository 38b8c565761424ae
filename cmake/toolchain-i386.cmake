# The 32-bit x86 build on an x86-64 Debian host: g++ -m32 (g++-multilib), the i386 twins of
# our libraries, and programs run through the user-mode emulator, since the kernel here may
# not run 32-bit programs itself.
#   cmake -S . -B build/i386 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i386.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
# SSE maths keeps the float results of x86-64; x87's extended precision would not.
set(arch_flags "-m32 -msse2 -mfpmath=sse")
set(CMAKE_C_FLAGS_INIT "${arch_flags}")
set(CMAKE_CXX_FLAGS_INIT "${arch_flags}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${arch_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${arch_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${arch_flags}")

set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_FIND_ROOT_PATH /)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# CTest and GoogleTest's discovery run the test programs through this.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386;-L;/)
