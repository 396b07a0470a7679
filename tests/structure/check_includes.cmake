# The include rules of the source tree, checked on every test run:
#   cmake -DSOURCE_DIR=<checkout> -P check_includes.cmake
#
# 1. A project header is included with its folder from src/
#    ("db/db_driver.h", never "db_driver.h"), so a reader knows where it lives.
# 2. A folder includes only from the folders below it in the layering
#    (docs/architecture.md); nothing reaches upwards or sideways.
# 3. A driver's headers are its own: outside its folder only its one public
#    header (sqlite_driver.h, oracle_driver.h) is included.

# Folder -> the folders its files may include from (besides itself).
set(ALLOWED_common "")
set(ALLOWED_controls "common")
set(ALLOWED_common/ui "common;controls")
set(ALLOWED_app "common")
set(ALLOWED_db "common")
set(ALLOWED_db/sqlite "common;db")
set(ALLOWED_db/oracle "common;db")
set(ALLOWED_db/tools "common;db;db/sqlite")
set(ALLOWED_db/ui "common;common/ui;controls;app;db;db/tools")
set(ALLOWED_screens "common;common/ui;controls")
set(ALLOWED_sqlwork "common;common/ui;controls;app")
set(ALLOWED_srcgen "common;common/ui;controls")
set(ALLOWED_tableinfo "common;common/ui;controls;db;db/tools")
set(ALLOWED_browser "common;common/ui;controls;app;db;db/tools")
set(ALLOWED_app/shell "common;common/ui;controls;app;db;db/sqlite;db/oracle;db/tools;db/ui;screens;sqlwork;srcgen;tableinfo;browser")

# The one header of each driver that others may include.
set(PUBLIC_db/sqlite "db/sqlite/sqlite_driver.h")
set(PUBLIC_db/oracle "db/oracle/oracle_driver.h")

file(GLOB_RECURSE Files RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
set(Problems "")
foreach(File IN LISTS Files)
  get_filename_component(Folder "${File}" DIRECTORY)
  if(NOT DEFINED ALLOWED_${Folder})
    string(APPEND Problems "\n  ${File}: the folder ${Folder} has no place in the layering")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/src/${File}" Lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
  foreach(Line IN LISTS Lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*" "\\1" Included "${Line}")
    if(NOT EXISTS "${SOURCE_DIR}/src/${Included}")
      string(APPEND Problems "\n  ${File}: \"${Included}\" is not a header named from src/")
      continue()
    endif()
    get_filename_component(IncludedFolder "${Included}" DIRECTORY)
    if(IncludedFolder STREQUAL Folder)
      continue()
    endif()
    list(FIND ALLOWED_${Folder} "${IncludedFolder}" Index)
    if(Index EQUAL -1)
      string(APPEND Problems "\n  ${File}: ${Folder} may not include from ${IncludedFolder} (\"${Included}\")")
    elseif(DEFINED PUBLIC_${IncludedFolder} AND NOT Included STREQUAL PUBLIC_${IncludedFolder})
      string(APPEND Problems "\n  ${File}: \"${Included}\" is private to ${IncludedFolder}; include ${PUBLIC_${IncludedFolder}}")
    endif()
  endforeach()
endforeach()

if(Problems)
  message(FATAL_ERROR "Include rules broken:${Problems}")
endif()
list(LENGTH Files Count)
message(STATUS "Include rules hold for ${Count} files.")
