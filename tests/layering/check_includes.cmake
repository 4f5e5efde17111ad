cmake_minimum_required(VERSION 3.25)
# Fails when a source under SOURCE_DIR includes a room above its own. The
# rooms from the bottom up; each may include its own and those before it:
set(rooms store/text store/engine store/views store/notebook store/files
          controls windows/base windows/dialogs windows/main app)
# and the store's rooms no Qt header beyond Qt Core.

set(found "")
set(seen_sources "")
list(LENGTH rooms room_count)
math(EXPR last "${room_count} - 1")
foreach(index RANGE ${last})
  list(GET rooms ${index} room)
  file(GLOB sources "${SOURCE_DIR}/${room}/*.cpp" "${SOURCE_DIR}/${room}/*.h" "${SOURCE_DIR}/${room}/*.in")
  if(NOT sources AND NOT ALLOW_EMPTY_ROOMS)
    message(FATAL_ERROR "no sources in ${SOURCE_DIR}/${room}")
  endif()
  list(APPEND seen_sources ${sources})

  set(above "")
  math(EXPR next "${index} + 1")
  if(next LESS_EQUAL last)
    foreach(upper RANGE ${next} ${last})
      list(GET rooms ${upper} upper_room)
      list(APPEND above "${upper_room}/")
    endforeach()
  endif()

  foreach(source ${sources})
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"?" "" included "${line}")
      foreach(prefix ${above})
        string(FIND "${included}" "${prefix}" at)
        if(at EQUAL 0)
          string(APPEND found "\n  ${source}: ${line}")
        endif()
      endforeach()
      if(room MATCHES "^store/" AND included MATCHES "^<Qt(Gui|Widgets)/")
        string(APPEND found "\n  ${source}: ${line} (the store uses Qt Core alone)")
      endif()
      # An include must name its room: a bare "Name.h" or an old flat path
      # would hide where it comes from.
      if(line MATCHES "#[ \t]*include[ \t]*\"" AND NOT included MATCHES "^(store/(text|engine|views|notebook|files)|controls|windows/(base|dialogs|main)|app)/[^/]+\"$")
        string(APPEND found "\n  ${source}: ${line} (an include names its room)")
      endif()
    endforeach()
  endforeach()
endforeach()

# A source in no room at all escapes the check.
file(GLOB_RECURSE all_sources "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.h")
foreach(source ${all_sources})
  if(NOT source IN_LIST seen_sources)
    string(APPEND found "\n  ${source}: in no room")
  endif()
endforeach()

if(found)
  message(FATAL_ERROR "includes from a room above, or sources outside the rooms:${found}")
endif()
message(STATUS "every room includes only its own and those below")
