# The web build, part one: where its libraries are. They are built for WebAssembly from
# Debian's source packages by tools/web/deps.sh, which names their prefix; the few headers the
# code takes from the host (the OpenGL prototypes' types, stb) are pure declarations.
if(NOT BRAKKON_WASM_PREFIX)
  message(FATAL_ERROR "the web build needs -DBRAKKON_WASM_PREFIX=DIR (tools/web/deps.sh prints it)")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${BRAKKON_WASM_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${BRAKKON_WASM_PREFIX})
# SDL2_mixer's and SDL2_ttf's CMake builds install no pkg-config files: these say what the
# desktop's say, FreeType included, since everything links statically here.
set(web_pc ${CMAKE_BINARY_DIR}/pkgconfig)
file(WRITE ${web_pc}/SDL2_mixer.pc "Name: SDL2_mixer\nDescription: mixer\nVersion: 2.6.2\nRequires: sdl2\n"
     "Libs: -L${BRAKKON_WASM_PREFIX}/lib -lSDL2_mixer\nCflags: -I${BRAKKON_WASM_PREFIX}/include/SDL2\n")
file(WRITE ${web_pc}/SDL2_ttf.pc "Name: SDL2_ttf\nDescription: ttf\nVersion: 2.20.1\nRequires: sdl2\n"
     "Libs: -L${BRAKKON_WASM_PREFIX}/lib -lSDL2_ttf -lfreetype\nCflags: -I${BRAKKON_WASM_PREFIX}/include/SDL2\n")
set(ENV{PKG_CONFIG_LIBDIR} ${BRAKKON_WASM_PREFIX}/lib/pkgconfig:${web_pc})
set(ENV{PKG_CONFIG_PATH} "")
set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers}/GL)
file(CREATE_LINK /usr/include/GL/glcorearb.h ${host_headers}/GL/glcorearb.h SYMBOLIC)
file(CREATE_LINK /usr/include/stb ${host_headers}/stb SYMBOLIC)
set(STB_INCLUDE_DIR ${host_headers} CACHE PATH "" FORCE)
include_directories(SYSTEM ${host_headers})
# The game reports bad input by exception; emscripten ignores exceptions unless told.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)
