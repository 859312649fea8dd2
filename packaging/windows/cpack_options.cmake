# Per generator, when cpack runs: the zip unpacks into a folder of its own; the installer
# (which cannot take that option) installs into one anyway.
if(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
endif()
