# zlib and libpng compiled from the Debian sources that web/fetch-sources.sh unpacks into
# SOURCES, standing in for find_package(PNG) where there are no system libraries (the
# WebAssembly and the Windows builds), so that the PNG writer is the very code of the native
# build, down to its deflate. Defines PNG::PNG.
function(kolra_png_from_source sources)
  set(zlib_dir ${sources}/zlib)
  set(libpng_dir ${sources}/libpng)
  if(NOT EXISTS ${zlib_dir}/zlib.h OR NOT EXISTS ${libpng_dir}/png.h)
    message(FATAL_ERROR "zlib and libpng sources are missing from ${sources}: "
                        "run web/fetch-sources.sh ${sources} first")
  endif()

  set(zlib_names adler32 compress crc32 deflate inffast inflate inftrees trees uncompr zutil)
  list(TRANSFORM zlib_names PREPEND ${zlib_dir}/)
  list(TRANSFORM zlib_names APPEND .c)
  add_library(kolra_source_zlib STATIC ${zlib_names})
  # Third-party code: built as its makers build it, without this project's warnings.
  target_compile_options(kolra_source_zlib PRIVATE -w -O2)
  target_include_directories(kolra_source_zlib SYSTEM PUBLIC ${zlib_dir})

  set(libpng_names png pngerror pngget pngmem pngread pngrio pngrtran pngrutil pngset pngtrans
                   pngwio pngwrite pngwtran pngwutil)
  list(TRANSFORM libpng_names PREPEND ${libpng_dir}/)
  list(TRANSFORM libpng_names APPEND .c)
  # The default configuration, as the Debian package's build generates it.
  configure_file(${libpng_dir}/scripts/pnglibconf.h.prebuilt
                 ${CMAKE_CURRENT_BINARY_DIR}/source_libpng/pnglibconf.h COPYONLY)
  add_library(kolra_source_png STATIC ${libpng_names})
  target_compile_options(kolra_source_png PRIVATE -w -O2)
  target_include_directories(kolra_source_png SYSTEM PUBLIC ${libpng_dir}
                                                            ${CMAKE_CURRENT_BINARY_DIR}/source_libpng)
  target_link_libraries(kolra_source_png PUBLIC kolra_source_zlib)
  add_library(PNG::PNG ALIAS kolra_source_png)
endfunction()
