# Removes the files that the last `cmake --install` of a build put in place, as its
# install_manifest.txt lists them, under the DESTDIR that install used: run with another
# DESTDIR (or none after a staged install) it removes nothing and says which one to give.
#   usage: cmake -DBUILD_DIR=DIR -P uninstall.cmake   (the uninstall target runs it)
set(manifest "${BUILD_DIR}/install_manifest.txt")
set(recorded "${BUILD_DIR}/install_destdir.txt")
if(NOT EXISTS "${manifest}")
  message(FATAL_ERROR "uninstall: ${manifest} is missing: nothing was installed from this build")
endif()
set(installed_under "")
if(EXISTS "${recorded}")
  file(READ "${recorded}" installed_under)
endif()
if(NOT "$ENV{DESTDIR}" STREQUAL "${installed_under}")
  if(installed_under STREQUAL "")
    message(FATAL_ERROR "uninstall: the last install was not staged; run it without DESTDIR")
  endif()
  message(FATAL_ERROR "uninstall: the last install was staged under DESTDIR=${installed_under}; "
                      "run it with that DESTDIR")
endif()
file(STRINGS "${manifest}" files)
set(removed 0)
foreach(file IN LISTS files)
  set(path "${installed_under}${file}")
  # A link is removed itself, never what it points at.
  if(IS_SYMLINK "${path}" OR EXISTS "${path}")
    file(REMOVE "${path}")
    math(EXPR removed "${removed} + 1")
  endif()
endforeach()
list(LENGTH files listed)
message(STATUS "uninstall: removed ${removed} of the ${listed} files listed "
               "(the folders the install made stay)")
