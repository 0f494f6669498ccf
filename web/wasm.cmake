# The browser build (emcmake; presets wasm and wasm-tests). The libraries are the desktop's; the
# web host stands in for the terminal and the window. Two trees, since the tests' scripted host
# ends a screen by throwing, which needs exception support the programs do without:
#  - wasm: both programs for the page (Asyncify, see web/CMakeLists.txt), their batch runs for
#    node, and the site;
#  - wasm-tests (VOMBER_TESTS=ON): the tests that need no terminal or window, run under node.
# The numbers must be the x87's to the last bit, and WebAssembly has no x87: the software type.
if(NOT EXISTS ${PROJECT_SOURCE_DIR}/real6/soft_extended.h)
  message(FATAL_ERROR "the browser build needs the software extended type (real6/soft_extended.h)")
endif()
if(NOT VOMBER_SOFT_EXTENDED)
  message(FATAL_ERROR "the browser build needs VOMBER_SOFT_EXTENDED=ON")
endif()
set(VOMBER_WASM_NODE_FLAGS -sSINGLE_FILE=1 -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
)
# The floating-point to_chars this C++ library lacks, for every source.
add_compile_options(-include ${PROJECT_SOURCE_DIR}/web/charconv_double.h)
# The SSE2 code of the pictures' fast paths as WebAssembly SIMD (every current browser has it).
add_compile_options(-msimd128 -msse2)
# clang 14 warns of the deliberate branch-free '&' of two comparisons.
add_compile_options(-Wno-bitwise-instead-of-logical)
if(VOMBER_TESTS)
  add_compile_options(-fexceptions)
  add_link_options(-fexceptions)
endif()

add_subdirectory(real6)
add_subdirectory(font)
add_subdirectory(platform)
add_subdirectory(console)
add_subdirectory(plot)
add_subdirectory(screens)
add_subdirectory(nbody)
add_subdirectory(threebody)

if(VOMBER_TESTS)
  enable_testing()
  add_subdirectory(tests/wasm)
else()
  add_subdirectory(web)
endif()
