# Fails when one of BINARIES (a ;-list) needs a library of Qt's graphics or
# widgets: the data layer works without a display.
foreach(binary ${BINARIES})
  execute_process(COMMAND "${READELF}" --dynamic "${binary}"
                  OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot read ${binary}")
  endif()
  string(REGEX MATCHALL "Shared library: \\[[^]]*\\]" needed "${dynamic}")
  if(NOT needed MATCHES "libQt6Core")
    message(FATAL_ERROR "${binary}: no Qt Core among its libraries, so the check reads nothing: ${needed}")
  endif()
  foreach(library ${needed})
    if(library MATCHES "libQt6(Gui|Widgets|OpenGL|Xcb)")
      message(FATAL_ERROR "${binary} needs ${library}: the data layer must not depend on the toolkit's windows")
    endif()
  endforeach()
  message(STATUS "${binary}: Qt Core only")
endforeach()
