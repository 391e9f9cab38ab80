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

# The test programs of the logic, built for WebAssembly and run under node against the real
# files of the machine, so that a result that depends on the compiler shows where it starts.
# (The window's, the drawn frames' and the program's own suites need a display or processes.)
set(BRAKKON_WEB_TEST_SUITES brakkon_rules_tests brakkon_platform_tests brakkon_game_tests brakkon_props_tests
    brakkon_scenes_tests brakkon_content_tests)
# Files of those suites that try the desktop's own processes and file system (death tests,
# killed children, Linux file flags), which node's WebAssembly has not.
set(BRAKKON_WEB_SKIPPED_TEST_FILES platform/services_test.cpp platform/settings_store_trials_test.cpp)
# The desktop's own language variables: the page asks the browser instead.
set(BRAKKON_WEB_TEST_FILTER_brakkon_scenes_tests
    --gtest_filter=-SystemLanguage.FollowsTheDesktopsListOfPreferredLanguagesBeforeTheLocale)
# A job held on another thread while frames run (without threads that job holds the page), and
# two faults made with the desktop's file-size limit and a file system that refuses root.
set(BRAKKON_WEB_TEST_FILTER_brakkon_platform_tests
    "--gtest_filter=-PlannedLoadTest.AStepWaitsForTheJobItNeedsAndTheLoadNeverCompletesWhileItRuns:SaveFaultTest/FileSizeLimit.*:SettingsStoreTest.OpenThatCannotWriteLeavesNoHalfMadeFile")
function(brakkon_web_test name)
  target_link_options(${name} PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sSINGLE_FILE=1 -sEXIT_RUNTIME=1
                      -sTOTAL_STACK=8388608 "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/node_tests.js")
  add_test(NAME ${name} COMMAND node $<TARGET_FILE:${name}> --gtest_brief=1 ${BRAKKON_WEB_TEST_FILTER_${name}})
  set_tests_properties(${name} PROPERTIES TIMEOUT 1200)
endfunction()
