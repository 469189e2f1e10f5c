# The browser build, with Emscripten and the libraries scripts/build-web makes from Debian's sources.
# Included before the packages are found.

# Those libraries are static only and export NAME::NAME-static, while the game links NAME::NAME.
# SDL2_image decodes PNG with its bundled stb, yet its package config still asks for libpng.
add_library(PNG::PNG INTERFACE IMPORTED)
foreach(package SDL2 SDL2_image SDL2_ttf)
  find_package(${package} CONFIG REQUIRED)
  if(NOT TARGET ${package}::${package})
    add_library(${package}::${package} INTERFACE IMPORTED)
    target_link_libraries(${package}::${package} INTERFACE ${package}::${package}-static)
  endif()
endforeach()

# The code relies on try/catch, which Emscripten compiles away unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The first download is what a phone waits for: the game's code optimised for size (-Os is 10%
# smaller than -O3, 0.95 against 1.04 MB gzipped, for frames that stay well inside their budget).
add_compile_options(-Os)
add_link_options(-Os)
# Its clang 14 has coroutines only through std::experimental, which Engine/Core/Platform.h names.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)

# The typeface cut down to the characters the game can show: the content's texts are ASCII and
# Latin-1, typing adds punctuation and the euro at most. A tenth of the whole font's bytes.
find_program(PYFTSUBSET pyftsubset REQUIRED)
set(LINKPAINT_WEB_TYPEFACE ${CMAKE_BINARY_DIR}/web-content/DejaVuSans-Bold.ttf)
add_custom_command(OUTPUT ${LINKPAINT_WEB_TYPEFACE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/web-content
  COMMAND ${PYFTSUBSET} ${PROJECT_SOURCE_DIR}/Assets/Fonts/DejaVuSans-Bold.ttf
    --unicodes=U+0020-007E,U+00A0-00FF,U+2010-2027,U+20AC --layout-features=* --drop-tables+=FFTM
    --output-file=${LINKPAINT_WEB_TYPEFACE}
  DEPENDS ${PROJECT_SOURCE_DIR}/Assets/Fonts/DejaVuSans-Bold.ttf
  COMMENT "Cutting the typeface down for the browser")
add_custom_target(web_typeface DEPENDS ${LINKPAINT_WEB_TYPEFACE})

# The page's program: the content preloaded into the virtual file system at /Assets, where the
# program looks beside itself; memory grows as levels load; stored progress in IndexedDB.
function(linkpaint_web_program)
  target_link_options(linkpaint PRIVATE
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -lidbfs.js
    "SHELL:--js-library ${PROJECT_SOURCE_DIR}/web/sdl-support.js"
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=linkpaint_sdl_support
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/Assets/Resources@/Assets/Resources"
    "SHELL:--preload-file ${LINKPAINT_WEB_TYPEFACE}@/Assets/Fonts/DejaVuSans-Bold.ttf"
    # Its licence goes wherever the typeface goes.
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/Assets/Fonts/LICENSE-DejaVu.txt@/Assets/Fonts/LICENSE-DejaVu.txt")
  add_dependencies(linkpaint web_typeface)
  # Changed content is packed again.
  file(GLOB_RECURSE content CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/Assets/Resources/*)
  set_property(TARGET linkpaint APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/sdl-support.js ${content}
    ${LINKPAINT_WEB_TYPEFACE})
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL linkpaint_web_program)
