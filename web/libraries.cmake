# The WebAssembly build has no system libraries: zlib and libpng are compiled here from the
# Debian sources that web/fetch-sources.sh unpacks, and stand in for find_package(PNG), so
# that the PNG writer is the very code of the native build, down to its deflate.
# WebAssembly 2.0's bulk memory (one instruction for a fill or a copy), saturating float to
# integer conversions and sign extension: every current browser and Node has them, and the
# rasteriser's spans and the ellipse's roots need them to run at native pace.
add_compile_options(-mbulk-memory -mnontrapping-fptoint -msign-ext)
add_link_options(-mbulk-memory -mnontrapping-fptoint -msign-ext)

set(KOLRA_WEB_SOURCES "${PROJECT_SOURCE_DIR}/build/web-sources"
    CACHE PATH "Where web/fetch-sources.sh unpacked zlib and libpng")
set(zlib_dir ${KOLRA_WEB_SOURCES}/zlib)
set(libpng_dir ${KOLRA_WEB_SOURCES}/libpng)
if(NOT EXISTS ${zlib_dir}/zlib.h OR NOT EXISTS ${libpng_dir}/png.h)
  message(FATAL_ERROR "zlib and libpng sources are missing from ${KOLRA_WEB_SOURCES}: "
                      "run web/fetch-sources.sh ${KOLRA_WEB_SOURCES} first")
endif()

set(zlib_names adler32 compress crc32 deflate inffast inflate inftrees trees uncompr zutil)
list(TRANSFORM zlib_names PREPEND ${zlib_dir}/)
list(TRANSFORM zlib_names APPEND .c)
add_library(kolra_web_zlib STATIC ${zlib_names})
# Third-party code: built as its makers build it, without this project's warnings.
target_compile_options(kolra_web_zlib PRIVATE -w -O2)
target_include_directories(kolra_web_zlib SYSTEM PUBLIC ${zlib_dir})

set(libpng_names png pngerror pngget pngmem pngread pngrio pngrtran pngrutil pngset pngtrans
                 pngwio pngwrite pngwtran pngwutil)
list(TRANSFORM libpng_names PREPEND ${libpng_dir}/)
list(TRANSFORM libpng_names APPEND .c)
# The default configuration, as the Debian package's build generates it.
configure_file(${libpng_dir}/scripts/pnglibconf.h.prebuilt
               ${CMAKE_CURRENT_BINARY_DIR}/web_libpng/pnglibconf.h COPYONLY)
add_library(kolra_web_png STATIC ${libpng_names})
target_compile_options(kolra_web_png PRIVATE -w -O2)
target_include_directories(kolra_web_png SYSTEM PUBLIC ${libpng_dir}
                                                       ${CMAKE_CURRENT_BINARY_DIR}/web_libpng)
target_link_libraries(kolra_web_png PUBLIC kolra_web_zlib)
add_library(PNG::PNG ALIAS kolra_web_png)
