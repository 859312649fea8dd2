# After the page is linked: the service worker named for this build (a digest of the page's
# files), and a gzip copy beside each file for servers that send those as they are.
#   cmake -DDIST=build/web/dist -DSOURCE=web -P web/finish_dist.cmake
set(files index.html index.js index.wasm manifest.webmanifest icon.svg)
file(COPY ${SOURCE}/manifest.webmanifest ${SOURCE}/icon.svg DESTINATION ${DIST})
set(digests "")
foreach(file IN LISTS files)
  file(SHA256 ${DIST}/${file} digest)
  string(APPEND digests "${digest}\n")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 KOLRA_WEB_VERSION)
configure_file(${SOURCE}/sw.js ${DIST}/sw.js @ONLY)
foreach(file IN LISTS files ITEMS sw.js)
  file(REMOVE ${DIST}/${file}.gz)
  file(ARCHIVE_CREATE OUTPUT ${DIST}/${file}.gz PATHS ${DIST}/${file} FORMAT raw
       COMPRESSION GZip COMPRESSION_LEVEL 9 MTIME 0)
endforeach()
