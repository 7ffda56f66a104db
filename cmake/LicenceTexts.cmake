# Writes the third-party licence file shown by the About box: for each library
# the program ships with, the copyright and licence statement that its Debian
# package installs, then the full texts of the common licences those
# statements refer to. Run as a script: cmake -DOUT=<file> -DVERSION=<v> -P.

# Library shown, then the Debian packages that hold it (their statements,
# the same text given once). Every shared library the programs link is here
# (tests/app checks that against the programs), but for the C and C++
# run-time libraries of the system.
set(libraries
  "Qt 6 (Core, Gui, Widgets, Print Support, DBus, Network)|libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libqt6dbus6 libqt6network6"
  "Qt 6 Multimedia|libqt6multimedia6"
  "libglvnd (GLX and OpenGL dispatch, through Qt 6 Gui)|libglx0 libopengl0"
  "libxcb|libxcb1"
  "libX11 (the keyboard's lock states)|libx11-6"
  "libbacktrace (call stacks of crash reports, built in from the compiler's run time)|libgcc-12-dev"
  "OpenSSL 3|libssl3"
  "zlib|zlib1g"
  "Boost (Regex and the header-only libraries)|libboost-regex1.74.0"
  "libcurl|libcurl4"
  "libxml2|libxml2"
  "libxslt|libxslt1.1"
  "libixion (formula cells)|libixion-0.17-0"
  "duktape|duktape-dev")
set(licence_folder /usr/share/common-licenses)

set(text "Zentry8 ${VERSION}: third party licence agreements\n\n")
string(APPEND text "Zentry8 uses the libraries listed below. Each section holds the copyright and licence\n")
string(APPEND text "statement of one library as its Debian packages give it; the full texts of the common\n")
string(APPEND text "licences that the statements refer to (${licence_folder}/...) follow them.\n\n")
foreach(entry IN LISTS libraries)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  string(APPEND text "  ${name}\n")
endforeach()

set(referenced "")
foreach(entry IN LISTS libraries)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 packages)
  string(REPLACE " " ";" packages "${packages}")
  string(REPLACE ";" ", " package_names "${packages}")
  list(LENGTH packages package_count)
  if(package_count GREATER 1)
    set(heading "${name} (Debian packages ${package_names})")
  else()
    set(heading "${name} (Debian package ${package_names})")
  endif()
  string(APPEND text "\n================================================================================\n")
  string(APPEND text "${heading}\n")
  string(APPEND text "================================================================================\n")
  set(statements "")
  foreach(package IN LISTS packages)
    set(statement /usr/share/doc/${package}/copyright)
    if(NOT EXISTS ${statement})
      message(FATAL_ERROR "The licence statement of ${name} (${statement}) is missing: install ${package}")
    endif()
    file(READ ${statement} body)
    string(SHA256 digest "${body}")
    list(FIND statements ${digest} seen)
    if(seen EQUAL -1)
      list(APPEND statements ${digest})
      string(APPEND text "\n${body}")
      string(REGEX MATCHALL "${licence_folder}/[A-Za-z0-9+.-]*[A-Za-z0-9+]" found "${body}")
      list(APPEND referenced ${found})
    endif()
  endforeach()
endforeach()

list(REMOVE_DUPLICATES referenced)
list(SORT referenced)
foreach(licence IN LISTS referenced)
  if(EXISTS ${licence} AND NOT IS_DIRECTORY ${licence})
    get_filename_component(title ${licence} NAME)
    file(READ ${licence} body)
    string(APPEND text "\n================================================================================\n")
    string(APPEND text "${title} (${licence})\n")
    string(APPEND text "================================================================================\n\n${body}")
  endif()
endforeach()

file(WRITE ${OUT}.tmp "${text}")
file(RENAME ${OUT}.tmp ${OUT})
