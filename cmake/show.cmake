# The show's code is built freestanding: only the compiler's own headers
# (stdint.h, stddef.h) can be included, no floating point can be generated,
# and no exceptions, RTTI or thread-safe statics need run-time support. A
# check after the build lists the symbols the library needs from outside and
# fails unless they are all the PC interface's or the four memory functions
# that GCC may call in any freestanding code.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=include
                OUTPUT_VARIABLE LOADER_COMPILER_INCLUDE OUTPUT_STRIP_TRAILING_WHITESPACE)

include(${CMAKE_CURRENT_LIST_DIR}/sources.cmake)

set(LOADER_FREESTANDING_FLAGS
  -ffreestanding -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-stack-protector
  -mgeneral-regs-only -nostdinc -isystem ${LOADER_COMPILER_INCLUDE})

add_library(show STATIC ${LOADER_SHOW_SOURCES})
# The host's inline byte access to the virtual PC's memory.
target_include_directories(show PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/vpc/platform)
# Unwind tables let the host's virtual PC end the program from inside it (its
# exit service unwinds back to the runner); the code itself throws nothing.
target_compile_options(show PRIVATE ${LOADER_FREESTANDING_FLAGS} -funwind-tables)
add_custom_command(TARGET show POST_BUILD
  COMMAND ${CMAKE_SOURCE_DIR}/cmake/check_freestanding.sh $<TARGET_FILE:show>
  VERBATIM)
