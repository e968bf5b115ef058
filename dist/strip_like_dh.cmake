# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack after it has staged the package's files and before it packs them: strips every
# ELF file as Debian's dh_strip does, removing the .comment and .note sections (the compilers'
# version strings) that a plain strip, and so CPack's own, keeps.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file ${staged})
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    continue()
  endif()
  execute_process(
    COMMAND "${CPACK_TARVIK_STRIP}" --remove-section=.comment --remove-section=.note "${file}"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${CPACK_TARVIK_STRIP} could not strip ${file}")
  endif()
endforeach()
