# The files that keep their versions as history, and so write them out, name the
# project's version as their newest: the Debian changelog's first entry, the
# metainfo's first release and the package the README installs. Everything else
# takes the version from the build.
# Usage: cmake -DVERSION=1.4 -DREPO=path/to/the/project -P version_check.cmake
set(failures)
function(expect_version what found)
  if(NOT found STREQUAL VERSION)
    list(APPEND failures "${what} names version '${found}', the project ${VERSION}")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()

file(STRINGS ${REPO}/packaging/changelog.Debian first_entry LIMIT_COUNT 1)
string(REGEX MATCH "^mirandel \\(([^-)]*)-[0-9]+\\) " _ "${first_entry}")
expect_version("packaging/changelog.Debian's first entry" "${CMAKE_MATCH_1}")

file(READ ${REPO}/packaging/de.orlevin.Mirandel.metainfo.xml metainfo)
string(REGEX MATCH "<release version=\"([^\"]*)\"" _ "${metainfo}")
expect_version("the metainfo's first release" "${CMAKE_MATCH_1}")

file(READ ${REPO}/README.md readme)
string(REGEX MATCHALL "mirandel_[^_ ]*-[0-9]+_amd64\\.deb" packages "${readme}")
if(NOT packages)
  list(APPEND failures "README.md names no package")
endif()
foreach(package IN LISTS packages)
  string(REGEX MATCH "^mirandel_(.*)-[0-9]+_amd64\\.deb$" _ "${package}")
  expect_version("README.md's ${package}" "${CMAKE_MATCH_1}")
endforeach()

if(failures)
  list(JOIN failures "\n" message)
  message(FATAL_ERROR "${message}")
endif()
