# The hardening Debian builds its packages with (dpkg-buildflags): a stack protector, the
# fortified libc calls where the build optimises (they need -O; a sanitizer build keeps the plain
# calls, which it checks itself), read-only relocations bound at start. None of them changes a
# computed bit.
if(NOT EMSCRIPTEN AND NOT VOMBER_FUZZ)
  add_compile_options(-fstack-protector-strong)
  if(NOT VOMBER_SANITIZE)
    add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  endif()
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
