# Runs at install time (see Install.cmake), when the prefix is known:
# installs the data file unless there is one, the link in bin/ and the
# launcher entry with the installed paths.
#
# Expects MJJX_PROGRAM_DIR, MJJX_BIN_DIR, MJJX_APPLICATIONS_DIR (each
# relative to the prefix, or absolute), MJJX_APP_ID, MJJX_DELIVERED_DATA_FILE,
# MJJX_DESKTOP_TEMPLATE and MJJX_BUILD_DIR.

get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
if(prefix MATCHES "[\r\n\t]")
  message(FATAL_ERROR "The install prefix may not hold a line break or a tab: ${prefix}")
endif()
# A folder as it is on the installed system; files are written under
# DESTDIR when that is set (a staged install).
function(mjjx_installed_dir dir out)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${prefix}/${dir}" PARENT_SCOPE)
  endif()
endfunction()
mjjx_installed_dir("${MJJX_PROGRAM_DIR}" program_dir)
mjjx_installed_dir("${MJJX_BIN_DIR}" bin_dir)
mjjx_installed_dir("${MJJX_APPLICATIONS_DIR}" applications_dir)
set(program "${program_dir}/mjjx.bin")

# The data file holds the user's notebook: an existing one is never
# replaced, and it is left out of the install manifest so that removing the
# installed files by that list leaves it alone. It appears under its name
# whole or not at all.
set(data_file "$ENV{DESTDIR}${program_dir}/mjjx.dat")
if(EXISTS "${data_file}" OR IS_SYMLINK "${data_file}")
  message(STATUS "Kept (an existing notebook is never replaced): ${data_file}")
else()
  message(STATUS "Installing: ${data_file}")
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${program_dir}")
  file(COPY_FILE "${MJJX_DELIVERED_DATA_FILE}" "${data_file}.part")
  file(RENAME "${data_file}.part" "${data_file}" NO_REPLACE RESULT renamed)
  # (CMake may have linked the new name rather than renamed.)
  file(REMOVE "${data_file}.part")
  if(NOT renamed STREQUAL "0")
    message(FATAL_ERROR "Could not install ${data_file}: ${renamed}")
  endif()
endif()

# A command for a terminal, linked so that the program still sees its own
# folder (it reads its path from the system, with links resolved).
file(MAKE_DIRECTORY "$ENV{DESTDIR}${bin_dir}")
message(STATUS "Installing: $ENV{DESTDIR}${bin_dir}/mjjx")
file(RELATIVE_PATH link_target "${bin_dir}" "${program}")
file(CREATE_LINK "${link_target}" "$ENV{DESTDIR}${bin_dir}/mjjx" SYMBOLIC)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${bin_dir}/mjjx")

# Values of a launcher entry: in a string, a backslash is written doubled;
# the program in Exec is one quoted argument, inside which " ` $ \ take a
# backslash, and a literal % is written %%.
function(mjjx_desktop_string text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
function(mjjx_desktop_argument text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\\\"" text "${text}")
  string(REPLACE "`" "\\`" text "${text}")
  string(REPLACE "$" "\\$" text "${text}")
  string(REPLACE "%" "%%" text "${text}")
  mjjx_desktop_string("\"${text}\"" text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

mjjx_desktop_argument("${program}" EXEC)
mjjx_desktop_string("${program}" TRY_EXEC)
file(READ "${MJJX_DESKTOP_TEMPLATE}" template)
string(CONFIGURE "${template}" entry @ONLY)
file(WRITE "${MJJX_BUILD_DIR}/packaging/${MJJX_APP_ID}.desktop" "${entry}")
file(INSTALL DESTINATION "${applications_dir}" TYPE FILE
     FILES "${MJJX_BUILD_DIR}/packaging/${MJJX_APP_ID}.desktop")
