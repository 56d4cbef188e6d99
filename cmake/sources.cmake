# The show's own source files, which every build of the program shares
# (host, web page and DOS), relative to the project's root.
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
