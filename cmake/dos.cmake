# LOADER.COM: the show's own files, unchanged, compiled by the host's g++
# (or clang++) for 16-bit real mode (-m16: 386 instructions with
# operand-size prefixes),
# with the DOS implementation of the PC interface and a start-up routine of
# our own, linked into a flat .COM image at 100h. No standard library and
# no libgcc: a helper the compiler would call is an undefined symbol, and
# the link fails. The whole program is optimised for speed at link time
# (-O2 -flto): the show's inner loops then inline the PC interface and the
# run-time's generator across files, and the program still fits its one
# 64 KB segment with room to spare.
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "-m16 -ffreestanding -nostdlib -c")
check_cxx_source_compiles("int main() { return 0; }" LOADER_CAN_TARGET_DOS)
unset(CMAKE_REQUIRED_FLAGS)

if(LOADER_CAN_TARGET_DOS)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC also turns plain loops into calls of memset and memcpy (in those
    # functions themselves: into calls of themselves) unless told not to.
    set(dos_speed_flags -O2 -flto -falign-functions=1 -falign-jumps=1 -falign-loops=1 -falign-labels=1
      -fno-tree-loop-distribute-patterns)
  else()
    # clang has none of GCC's alignment flags, makes no such calls with
    # -ffreestanding, and would need its own linker plugin for -flto; at
    # -O2 without it the tests' REPLAY.COM no longer fits its segment.
    set(dos_speed_flags -Os)
  endif()
  # The host build's warnings, errors as there.
  set(dos_warnings -Wall -Wextra -Wshadow)
  if(LOADER_WARNINGS_AS_ERRORS)
    list(APPEND dos_warnings -Werror)
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # The one set of flags also assembles the start-up code and links,
    # where clang calls the compiler's flags unused.
    list(APPEND dos_warnings -Wno-unused-command-line-argument)
  endif()
  set(dos_flags -m16 -march=i386 ${dos_speed_flags} -mregparm=3 -fomit-frame-pointer -std=c++20 ${dos_warnings}
    -ffreestanding -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-stack-protector
    -fno-pie -fno-pic -fno-asynchronous-unwind-tables -fno-unwind-tables -mgeneral-regs-only
    -nostdinc -isystem ${LOADER_COMPILER_INCLUDE}
    -I${CMAKE_SOURCE_DIR} -I${CMAKE_SOURCE_DIR}/dos/platform)
  # A source's object for one program; `variant` tells the programs'
  # objects of one source apart.
  function(loader_dos_object source variant extra_flags out)
    string(MAKE_C_IDENTIFIER ${source}${variant} name)
    set(object ${CMAKE_BINARY_DIR}/dos/${name}.o)
    add_custom_command(OUTPUT ${object}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/dos
      COMMAND ${CMAKE_CXX_COMPILER} ${dos_flags} ${extra_flags} -MD -MF ${object}.d -c ${CMAKE_SOURCE_DIR}/${source} -o ${object}
      DEPENDS ${CMAKE_SOURCE_DIR}/${source}
      DEPFILE ${object}.d
      COMMENT "Compiling ${source} for DOS${variant}"
      VERBATIM)
    set(${out} ${object} PARENT_SCOPE)
  endfunction()
  # A flat .COM image at 100h from the objects.
  function(loader_dos_com name objects)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${name}.COM
      COMMAND ${CMAKE_CXX_COMPILER} ${dos_flags} -nostdlib -nostartfiles -static
              -Wl,--no-undefined,--no-warn-rwx-segments,--build-id=none,-T,${CMAKE_SOURCE_DIR}/dos/com.ld
              -o ${CMAKE_BINARY_DIR}/dos/${name}.elf ${objects}
      COMMAND objcopy -O binary ${CMAKE_BINARY_DIR}/dos/${name}.elf ${CMAKE_BINARY_DIR}/${name}.COM
      DEPENDS ${objects} ${CMAKE_SOURCE_DIR}/dos/com.ld
      COMMENT "Linking ${name}.COM"
      VERBATIM)
  endfunction()

  # A program: its sources compiled for it alone (two programs sharing an
  # object would have two rules for it in the Makefile generator, racing
  # each other), linked into NAME.COM, built by TARGET.
  function(loader_dos_program name target variant extra_flags)
    set(objects)
    foreach(source ${ARGN})
      loader_dos_object(${source} "${variant}" "${extra_flags}" object)
      list(APPEND objects ${object})
    endforeach()
    loader_dos_com(${name} "${objects}")
    add_custom_target(${target} ALL DEPENDS ${CMAKE_BINARY_DIR}/${name}.COM)
  endfunction()

  set(pc_interface dos/pc_dos.cpp dos/pc_strings.cpp dos/memory_functions.cpp dos/start.S)
  loader_dos_program(LOADER dos_program "" "" ${LOADER_SHOW_SOURCES} ${pc_interface})

  # REPLAY.COM, the tests' build (dos/replay.h): the same show sources, the
  # PC interface with its replay hooks, the virtual clock, keys and trace.
  loader_dos_program(REPLAY dos_replay_program " (replay)" -DLOADER_REPLAY
    ${LOADER_SHOW_SOURCES} ${pc_interface} dos/replay.cpp dos/replay_trace.cpp)

  # MOVES.COM, a test: the PC interface's memory moves against the model of
  # the string instructions (tests/pc_moves_cases.h).
  loader_dos_program(MOVES dos_moves_test " (moves)" ""
    ${pc_interface} tests/pc_moves_cases.cpp tests/dos/moves_test.cpp)

  # Helpers of the DOS tests: SCRDUMP.COM dumps the text screen to standard
  # output; TESTRUN.COM runs LOADER.COM short of memory or with a Ctrl-Break.
  set(dos_test_tools)
  foreach(tool scrdump testrun)
    string(TOUPPER ${tool} name)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/dos/${name}.COM
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/dos
      COMMAND ${CMAKE_CXX_COMPILER} -m16 -c ${CMAKE_SOURCE_DIR}/tests/dos/${tool}.S -o ${CMAKE_BINARY_DIR}/dos/${tool}.o
      COMMAND ld -m elf_i386 -nostdlib -Ttext=0x100 --oformat=binary -e _start -o ${CMAKE_BINARY_DIR}/dos/${name}.COM ${CMAKE_BINARY_DIR}/dos/${tool}.o
      DEPENDS ${CMAKE_SOURCE_DIR}/tests/dos/${tool}.S
      VERBATIM)
    list(APPEND dos_test_tools ${CMAKE_BINARY_DIR}/dos/${name}.COM)
  endforeach()
  add_custom_target(dos_test_tools ALL DEPENDS ${dos_test_tools})
else()
  message(STATUS "This g++ cannot target 16-bit real mode: LOADER.COM is not built")
endif()
