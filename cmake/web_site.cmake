# The web build, part two: the site. `brakkon` is the page (index.html, index.js, index.wasm,
# index.data with the fonts and settings), written with the manifest, the service worker and the
# icons into ${CMAKE_BINARY_DIR}/site, a folder any static host can serve as it is.
set(BRAKKON_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(BRAKKON_JAPANESE_FONT /usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf)
set_target_properties(brakkon PROPERTIES OUTPUT_NAME index SUFFIX .html RUNTIME_OUTPUT_DIRECTORY ${BRAKKON_SITE_DIR})

# What the program reads from files: the settings beside the program (its folder is / in the
# page) and the fonts at the paths the desktop finds them.
# SDL's audio and callbacks need two of emscripten's JS helpers; a file keeps their $ from make.
set(web_js_funcs ${CMAKE_BINARY_DIR}/web_js_functions.json)
file(WRITE ${web_js_funcs} "[\"$autoResumeAudioContext\", \"$dynCall\"]")
set(web_files
    "${CMAKE_SOURCE_DIR}/config/brakkon.conf@/brakkon.conf"
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
    "${BRAKKON_JAPANESE_FONT}@/usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf")
set(web_preload)
foreach(f IN LISTS web_files)
  list(APPEND web_preload "SHELL:--preload-file ${f}")
endforeach()
target_link_options(brakkon PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sENVIRONMENT=web
  -sINITIAL_MEMORY=67108864
  -sEXPORTED_FUNCTIONS=_main,_brakkon_command
  -sEXPORTED_RUNTIME_METHODS=ccall
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_js_funcs}"
  -sMINIFY_HTML=0
  -lidbfs.js
  "SHELL:--shell-file ${CMAKE_SOURCE_DIR}/web/shell.html"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/page.js"
  ${web_preload})
set_property(TARGET brakkon APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/shell.html
                                                         ${CMAKE_SOURCE_DIR}/web/page.js)
