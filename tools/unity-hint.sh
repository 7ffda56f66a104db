#!/bin/sh
# Runs one compile (the rest of the command line). When a batch of a unity
# build fails, adds what such a failure most often means.
"$@" && exit 0
status=$?
case "$*" in
  *unity_*_c*)
    cat >&2 <<'NOTE'
note: this is a batch of one folder's sources compiled as one (unity build).
  A redefinition, a conflicting declaration or an ambiguous call between two of
  its sources means both use the same private name (anonymous namespace, static
  function, file-scope using-declaration or macro): names private to a source
  must be unique within its folder, so rename one. A source that cannot keep to
  this is left out of the batches by its folder's CMakeLists.txt:
    set_source_files_properties(Name.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  or a whole library folder by zentry_library(<name> NO_UNITY ...).
NOTE
    ;;
esac
exit $status
