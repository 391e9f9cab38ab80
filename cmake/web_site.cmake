# The web build, part two: the site. `brakkon` is the page (index.html, index.js, index.wasm,
# index.data with the fonts and settings), written with the manifest, the service worker and the
# icons into ${CMAKE_BINARY_DIR}/site, a folder any static host can serve as it is.
set(BRAKKON_SITE_DIR ${CMAKE_BINARY_DIR}/site)
# The Japanese font is cut to the glyphs the game's texts use (a few hundred of its thousands),
# by Debian's fonttools; the web build's tests check that the cut lacks none of them.
set(web_full_japanese_font /usr/share/fonts/opentype/ipaexfont-gothic/ipaexg.ttf)
set(BRAKKON_JAPANESE_FONT ${CMAKE_BINARY_DIR}/fonts/ipaexg-cut.ttf)
set(web_glyphs ${CMAKE_BINARY_DIR}/fonts/glyphs.txt)
find_program(BRAKKON_PYFTSUBSET pyftsubset REQUIRED)
file(GLOB_RECURSE web_text_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/*.cpp ${CMAKE_SOURCE_DIR}/content/*.cpp
     ${CMAKE_SOURCE_DIR}/content/*.h ${CMAKE_SOURCE_DIR}/scenes/*.cpp ${CMAKE_SOURCE_DIR}/game/*.cpp
     ${CMAKE_SOURCE_DIR}/game/*.h ${CMAKE_SOURCE_DIR}/platform/*.cpp)
add_custom_command(OUTPUT ${BRAKKON_JAPANESE_FONT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fonts
  COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/web/font_glyphs.py ${CMAKE_SOURCE_DIR} ${web_glyphs}
  COMMAND ${BRAKKON_PYFTSUBSET} ${web_full_japanese_font} --text-file=${web_glyphs}
          --output-file=${BRAKKON_JAPANESE_FONT} --layout-features=*
  DEPENDS ${web_text_sources} ${CMAKE_SOURCE_DIR}/tools/web/font_glyphs.py
  COMMENT "Cutting the Japanese font to the game's glyphs")
add_custom_target(brakkon_web_font DEPENDS ${BRAKKON_JAPANESE_FONT})
add_dependencies(brakkon brakkon_web_font)
if(BRAKKON_TESTS)
  add_test(NAME web_font_has_every_glyph
           COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/web/font_glyphs.py ${CMAKE_SOURCE_DIR} --check
                   ${BRAKKON_JAPANESE_FONT} ${web_full_japanese_font})
endif()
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
                                                         ${CMAKE_SOURCE_DIR}/web/page.js ${BRAKKON_JAPANESE_FONT})

# The icons, drawn by our icon program run under node, at the sizes the manifest names.
add_executable(brakkon_web_icon tools/icon/brakkon_icon.cpp)
target_include_directories(brakkon_web_icon SYSTEM PRIVATE ${STB_INCLUDE_DIR})
target_link_options(brakkon_web_icon PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sSINGLE_FILE=1 -sEXIT_RUNTIME=1)
set(web_icon_files ${BRAKKON_SITE_DIR}/icons/192x192/apps/com.brakkon.Brakkon.png
                   ${BRAKKON_SITE_DIR}/icons/512x512/apps/com.brakkon.Brakkon.png)
add_custom_command(OUTPUT ${web_icon_files}
                   COMMAND node $<TARGET_FILE:brakkon_web_icon> ${BRAKKON_SITE_DIR}/icons com.brakkon.Brakkon 192 512
                   DEPENDS brakkon_web_icon
                   COMMENT "Drawing the site's icons")

# The manifest, then the service worker that caches this version of every file of the site.
add_custom_target(brakkon_site ALL
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${BRAKKON_SITE_DIR}/
  COMMAND node ${CMAKE_SOURCE_DIR}/web/finish_site.mjs ${CMAKE_SOURCE_DIR}/web/sw.js.in ${BRAKKON_SITE_DIR}
  DEPENDS brakkon ${web_icon_files} ${CMAKE_SOURCE_DIR}/web/manifest.webmanifest ${CMAKE_SOURCE_DIR}/web/sw.js.in
          ${CMAKE_SOURCE_DIR}/web/finish_site.mjs
  COMMENT "Finishing the site in ${BRAKKON_SITE_DIR}")
