# LOADER.COM: the show's own files, unchanged, compiled by the host's g++
# (or clang++) for 16-bit real mode (-m16: 386 instructions with
# operand-size prefixes), with the DOS implementation of the PC interface
# and a start-up routine of our own, linked into a flat .COM image at 100h. No standard library and
# no libgcc: a helper the compiler would call is an undefined symbol, and
# the link fails.
include(CheckCXXSourceCompiles)
include(CheckCXXCompilerFlag)
set(CMAKE_REQUIRED_FLAGS "-m16 -ffreestanding -nostdlib -c")
check_cxx_source_compiles("int main() { return 0; }" LOADER_CAN_TARGET_DOS)
unset(CMAKE_REQUIRED_FLAGS)
# GCC turns plain loops into calls of memset and memcpy (in those functions
# themselves: into calls of themselves) unless told not to; clang has no
# such flag, and with -ffreestanding makes no such calls.
check_cxx_compiler_flag(-fno-tree-loop-distribute-patterns LOADER_HAS_NO_LOOP_PATTERNS)

if(LOADER_CAN_TARGET_DOS)
  set(dos_flags -m16 -march=i386 -Os -std=c++20 -Wall -Wextra
    -ffreestanding -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-stack-protector
    -fno-pie -fno-pic -fno-asynchronous-unwind-tables -fno-unwind-tables -mgeneral-regs-only
    -nostdinc -isystem ${LOADER_COMPILER_INCLUDE}
    -I${CMAKE_SOURCE_DIR} -I${CMAKE_SOURCE_DIR}/dos/platform)
  if(LOADER_HAS_NO_LOOP_PATTERNS)
    list(APPEND dos_flags -fno-tree-loop-distribute-patterns)
  endif()
  set(dos_objects)
  foreach(source ${LOADER_SHOW_SOURCES} dos/pc_dos.cpp dos/memory_functions.cpp dos/start.S)
    string(MAKE_C_IDENTIFIER ${source} name)
    set(object ${CMAKE_BINARY_DIR}/dos/${name}.o)
    add_custom_command(OUTPUT ${object}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/dos
      COMMAND ${CMAKE_CXX_COMPILER} ${dos_flags} -MD -MF ${object}.d -c ${CMAKE_SOURCE_DIR}/${source} -o ${object}
      DEPENDS ${CMAKE_SOURCE_DIR}/${source}
      DEPFILE ${object}.d
      COMMENT "Compiling ${source} for DOS"
      VERBATIM)
    list(APPEND dos_objects ${object})
  endforeach()
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/LOADER.COM
    COMMAND ld -m elf_i386 -nostdlib --no-undefined --no-warn-rwx-segments -T ${CMAKE_SOURCE_DIR}/dos/com.ld
            -o ${CMAKE_BINARY_DIR}/dos/loader.elf ${dos_objects}
    COMMAND objcopy -O binary ${CMAKE_BINARY_DIR}/dos/loader.elf ${CMAKE_BINARY_DIR}/LOADER.COM
    DEPENDS ${dos_objects} ${CMAKE_SOURCE_DIR}/dos/com.ld
    COMMENT "Linking LOADER.COM"
    VERBATIM)
  add_custom_target(dos_program ALL DEPENDS ${CMAKE_BINARY_DIR}/LOADER.COM)

  # A helper of the DOS tests: dumps the text screen to standard output.
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/dos/SCRDUMP.COM
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/dos
    COMMAND ${CMAKE_CXX_COMPILER} -m16 -c ${CMAKE_SOURCE_DIR}/tests/dos/scrdump.S -o ${CMAKE_BINARY_DIR}/dos/scrdump.o
    COMMAND ld -m elf_i386 -nostdlib -Ttext=0x100 --oformat=binary -e _start -o ${CMAKE_BINARY_DIR}/dos/SCRDUMP.COM ${CMAKE_BINARY_DIR}/dos/scrdump.o
    DEPENDS ${CMAKE_SOURCE_DIR}/tests/dos/scrdump.S
    VERBATIM)
  add_custom_target(dos_test_tools ALL DEPENDS ${CMAKE_BINARY_DIR}/dos/SCRDUMP.COM)
else()
  message(STATUS "This ${CMAKE_CXX_COMPILER_ID} compiler cannot target 16-bit real mode: LOADER.COM is not built")
endif()
