# The source files that every build of the program shares, relative to the
# project's root: the show's own code and the virtual PC it runs on.
set(LOADER_SHOW_SOURCES
  show/driver.cpp
  show/runtime.cpp
  display/blocks.cpp
  display/dac.cpp
  display/retrace.cpp
  display/video_mode.cpp
  effects/bounce.cpp
  effects/burst.cpp
  effects/fade.cpp
  effects/wipes.cpp
  logo/load_logo.cpp
  logo/logo_runs.cpp
  logo/logo_tables.cpp)

set(LOADER_VPC_SOURCES
  vpc/dac.cpp
  vpc/dos_memory.cpp
  vpc/keyboard.cpp
  vpc/machine.cpp
  vpc/memory.cpp
  vpc/palettes.cpp
  vpc/pc_binding.cpp
  vpc/time_of_day.cpp)
