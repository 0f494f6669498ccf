# Run at install time: both desktop entries with an absolute Exec under the prefix installed
# into, so that they start the program where the prefix's bin is not on the desktop's PATH (a
# per-user install into ~/.local). VOMBER_DESKTOP_SOURCES is the folder of the entries.
foreach(program vombern vomber3)
  file(READ "${VOMBER_DESKTOP_SOURCES}/${program}.desktop" entry)
  set(exec "${CMAKE_INSTALL_PREFIX}/${VOMBER_BINDIR}/${program}")
  # The desktop entry's quoting: a path with a reserved character in double quotes, with ", `,
  # $ and \ escaped, and that escaped again for the string value; % doubled everywhere.
  string(REPLACE "%" "%%" exec "${exec}")
  if(NOT exec MATCHES "^[-A-Za-z0-9/._+,=@:%]+$")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
    string(REPLACE "\\" "\\\\" exec "\"${exec}\"")
  endif()
  string(REGEX REPLACE "\nExec=${program} " "\nExec=${exec} " entry "${entry}")
  set(target "${CMAKE_INSTALL_PREFIX}/${VOMBER_DATADIR}/applications/${program}.desktop")
  message(STATUS "Installing: $ENV{DESTDIR}${target}")
  file(WRITE "$ENV{DESTDIR}${target}" "${entry}")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "$ENV{DESTDIR}${target}")
endforeach()
