# Writes the resource package: the version head, then every source in order.
file(WRITE ${OUT}.tmp "# The resource package of the program; assembled by the build, do not edit.\nProductVersion \"${VERSION}\"\n")
foreach(source IN LISTS SOURCES)
  file(READ ${source} text)
  file(APPEND ${OUT}.tmp "${text}\n")
endforeach()
file(RENAME ${OUT}.tmp ${OUT})
