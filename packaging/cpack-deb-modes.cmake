# CPack runs this on the finished .deb, before copying it out. The ar archive
# records each member's mode (debian-binary, control.tar.*, data.tar.*) from
# the file CPack just wrote, so the builder's umask would show in the package.
# Every member becomes 0644, as dpkg-deb writes them.
#
# An ar archive is "!<arch>\n", then per member a 60-byte header (name 16,
# date 12, uid 6, gid 6, mode 8, size 10, "`\n") and the data, padded to an
# even length. Only the mode field changes, in place.
find_program(DD dd REQUIRED)
set(mode "100644  ")
set(mode_file "${CPACK_TOPLEVEL_DIRECTORY}/ar-member-mode")
file(WRITE "${mode_file}" "${mode}")
# Other generators (cpack -G TGZ) have nothing here to change.
set(debs ${CPACK_PACKAGE_FILES})
list(FILTER debs INCLUDE REGEX "\\.deb$")
foreach(deb IN LISTS debs)
  file(SIZE "${deb}" end)
  file(READ "${deb}" magic LIMIT 8)
  if(NOT magic STREQUAL "!<arch>\n")
    message(FATAL_ERROR "${deb}: not an ar archive")
  endif()
  set(at 8)
  while(at LESS end)
    file(READ "${deb}" header OFFSET ${at} LIMIT 60)
    string(SUBSTRING "${header}" 40 8 member_mode)
    string(SUBSTRING "${header}" 48 10 size)
    string(SUBSTRING "${header}" 58 2 fmag)
    string(STRIP "${size}" size)
    if(NOT fmag STREQUAL "`\n" OR NOT size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${deb}: no ar member header at byte ${at}")
    endif()
    if(NOT member_mode STREQUAL mode)
      math(EXPR mode_at "${at} + 40")
      execute_process(COMMAND ${DD} "of=${deb}" bs=1 seek=${mode_at} conv=notrunc status=none
                      INPUT_FILE "${mode_file}" COMMAND_ERROR_IS_FATAL ANY)
    endif()
    math(EXPR at "${at} + 60 + ${size} + ${size} % 2")
  endwhile()
endforeach()
file(REMOVE "${mode_file}")
